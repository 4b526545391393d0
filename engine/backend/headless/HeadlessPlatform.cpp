// HeadlessPlatform. SDL is used only for files (SDL_RWops, as on a device) and
// for the software renderer on an ARGB surface; no SDL subsystem is started,
// so there is no video or audio driver at all.
#include "backend/headless/HeadlessPlatform.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "backend/sdl/SdlFiles.h"
#include "backend/sdl/SdlRenderer.h"
#include "core/Log.h"

namespace eng {

HeadlessPlatform::HeadlessPlatform(HeadlessOptions options) : opt_(std::move(options)) {
    if (opt_.width <= 0) opt_.width = 1280;
    if (opt_.height <= 0) opt_.height = 720;
}

HeadlessPlatform::~HeadlessPlatform() {
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (!tempDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir_, ec);
    }
}

void HeadlessPlatform::pollEvents(std::vector<InputEvent>& out) {
    out.insert(out.end(), queue_.begin(), queue_.end());
    queue_.clear();
}

void HeadlessPlatform::setDrawing(bool on) {
    drawing_ = on;
    if (!on || renderer_) return;
    // ARGB8888 is the software renderer's own format: blits need no conversion.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, opt_.width, opt_.height, 32, SDL_PIXELFORMAT_ARGB8888);
    sdlRenderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!sdlRenderer_) {
        logError(std::string("headless drawing: no software renderer: ") + SDL_GetError());
        if (surface_) SDL_FreeSurface(surface_);
        surface_ = nullptr;
        drawing_ = false;
        return;
    }
    SdlRendererOptions ro;
    ro.readAsset = [this](const std::string& rel) { return readAsset(rel); };
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, std::move(ro));
}

Renderer* HeadlessPlatform::renderer() { return drawing_ ? renderer_.get() : nullptr; }

std::optional<PixelImage> HeadlessPlatform::decodeImage(const std::vector<uint8_t>& bytes) { return decodeImageSdl(bytes); }

std::optional<std::vector<uint8_t>> HeadlessPlatform::readAsset(const std::string& relPath) {
    for (const std::string& held : heldBack_)
        if (relPath.compare(0, held.size(), held) == 0) return std::nullopt;
    return readAssetRW(opt_.assetRoot, relPath);
}

std::string HeadlessPlatform::prefPath() {
    if (!prefPath_.empty()) return prefPath_;
    if (!opt_.settingsDir.empty()) return prefPath_ = makePrefPath(opt_.settingsDir);
    // A folder of this run's own: two runs at once never share one.
    std::error_code ec;
    std::string templ = (std::filesystem::temp_directory_path(ec) / "headless-settings-XXXXXX").string();
    if (!mkdtemp(templ.data())) logError("cannot make a temporary settings folder like " + templ + "; settings will not be kept");
    std::filesystem::path dir = templ;
    tempDir_ = dir.string();
    return prefPath_ = makePrefPath(tempDir_);
}

bool HeadlessPlatform::openUrl(const std::string& url) {
    urls_.push_back(url);
    return true;
}

}  // namespace eng
