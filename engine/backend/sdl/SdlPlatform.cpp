// SdlPlatform: window, renderer, sound and SDL events turned into InputEvents.
// Depends on SDL2 (and through SdlRenderer / SdlAudio on its image, font and
// mixer libraries).
#include "backend/sdl/SdlPlatform.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "backend/sdl/SdlAudio.h"
#include "backend/sdl/SdlFiles.h"
#include "core/Log.h"

namespace eng {

// ---------------------------------------------------------------- life

namespace {

const char* kNoDisplayHint = " (--headless plays without one)";

// A video driver named by the player (SDL_VIDEODRIVER) or a test.
bool videoDriverAsked() {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return hint && *hint;
}

std::string displayNames() {
    std::string names;
    for (const char* var : {"WAYLAND_DISPLAY", "DISPLAY"})
        if (const char* v = SDL_getenv(var); v && *v) names += (names.empty() ? "" : " and ") + std::string(var) + "=" + v;
    return names;
}

}  // namespace

// On a Linux desktop a window needs an X or Wayland display; with neither
// named, the game says so rather than look for one (a driver of SDL's own,
// such as kmsdrm, is still there through SDL_VIDEODRIVER). With only an X
// display named, X alone is tried: no Wayland library complains on the way.
void SdlPlatform::checkDisplay() {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    if (videoDriverAsked()) return;
    if (displayNames().empty())
        throw NoDisplay(std::string("no display to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set") +
                        kNoDisplayHint);
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (!wayland || !*wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
#endif
}

SdlPlatform::SdlPlatform(SdlPlatformOptions options) : opt_(std::move(options)) {
#if defined(__GLIBC__)
    // Pictures are large short-lived buffers: a rasterised surface lives until
    // its upload, and a software renderer keeps its textures in this process.
    // glibc raises its mmap threshold after the first such buffer is freed and
    // then keeps the freed bytes in its heaps for good; a fixed threshold maps
    // every large buffer on its own and gives it back when it is freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // The game handles the back key itself (Android would otherwise close it).
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    const bool driverAsked = videoDriverAsked();
    checkDisplay();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (!driverAsked) throw NoDisplay("no display to open a window on: " + displayNames() + " cannot be opened" + kNoDisplayHint);
        throw std::runtime_error(std::string("video: ") + SDL_GetError());
    }
    // Where every real display failed SDL falls back on a driver that shows
    // nothing: a window nobody sees is no window.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driverAsked && driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw NoDisplay("no display to open a window on: " + displayNames() + " cannot be opened" + kNoDisplayHint);
    }
    window_ = SDL_CreateWindow(opt_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               opt_.width > 0 ? opt_.width : 1280, opt_.height > 0 ? opt_.height : 720,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("window: " + why);
    }
    if (!opt_.openRendererLater) {
        try {
            openRenderer();
        } catch (...) {  // no renderer, or a missing or damaged font: nothing of the window stays behind
            SDL_DestroyWindow(window_);
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            throw;
        }
    }
    audio_ = openAudioDevice(opt_.sound);
    if (!opt_.windowIcon.empty()) setWindowIcon(opt_.windowIcon);
    start_ = lastFrameEnd_ = SDL_GetPerformanceCounter();
    refreshSize();
}

void SdlPlatform::openRenderer() {
    if (renderer_) return;
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdlRenderer_) {
        logInfo(std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdlRenderer_) throw std::runtime_error(std::string("window: ") + SDL_GetError());
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdlRenderer_, &info);
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;

    SdlRendererOptions ro;
    ro.rasterThreads = opt_.rasterThreads;
    ro.readAsset = [this](const std::string& rel) { return readAsset(rel); };
    try {
        renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, std::move(ro));
    } catch (...) {
        SDL_DestroyRenderer(sdlRenderer_);
        sdlRenderer_ = nullptr;
        throw;
    }
    renderer_->adopt(std::move(firstWorkers_), std::move(firstArt_));
    firstArt_.clear();
    refreshSize();
}

void SdlPlatform::openSound() {
    if (auto* a = dynamic_cast<SdlAudio*>(audio_.get())) a->open();
}

void SdlPlatform::prepareFirstFrame(const std::vector<DrawSprite>& art) {
    // On one thread nothing can be made beside the opening renderer: the
    // first frame makes what it shows.
    if (renderer_ || opt_.rasterThreads == RasterThreads::DrawingThread) return;
    // Half the cores at most: the renderer opening beside them has work of its own.
    const size_t threads = opt_.rasterThreads == RasterThreads::DrawingThread ? 0 : std::clamp<size_t>(std::thread::hardware_concurrency() / 2, 1, 4);
    if (!firstWorkers_) firstWorkers_ = std::make_unique<RasterWorkers>(threads);
    // The largest size each picture is drawn at, largest pictures first.
    std::vector<StartedRaster> wanted;
    for (const DrawSprite& d : art) {
        if (!d.sprite || !d.sprite->svg || d.color.a <= 0) continue;
        const Vec2 size = d.piece ? d.whole : d.size;
        int rw, rh;
        if (!(std::fabs(size.x) > 0) || !(std::fabs(size.y) > 0) ||
            !RasterCache::rasterSizeAhead(*d.sprite, std::fabs(size.x), std::fabs(size.y), rw, rh))
            continue;
        auto same = std::find_if(wanted.begin(), wanted.end(), [&](const auto& p) { return p.uid == d.sprite->uid; });
        if (same == wanted.end()) wanted.push_back({d.sprite->uid, d.sprite->name, rw, rh, nullptr});
        else if (rw * rh > same->w * same->h) same->w = rw, same->h = rh;
    }
    std::stable_sort(wanted.begin(), wanted.end(), [](const auto& x, const auto& y) { return x.w * x.h > y.w * y.h; });
    for (StartedRaster& p : wanted) {
        auto it = std::find_if(art.begin(), art.end(), [&](const DrawSprite& d) { return d.sprite && d.sprite->uid == p.uid; });
        p.ticket = firstWorkers_->add(it->sprite->svg, p.w, p.h, true);
        firstArt_.push_back(std::move(p));
    }
}

void SdlPlatform::loadDone() {
#if defined(__GLIBC__)
    // The rasterisers' threads each keep a heap of their own, and freed small
    // blocks stay in the heaps they came from: a load frees the scene
    // before's objects and its pictures' working memory, a few megabytes
    // kept for nothing until the next load reuses them.
    malloc_trim(0);
#endif
}

// The icon the desktop shows for the window (its task bar, its title).
void SdlPlatform::setWindowIcon(const std::string& relPath) {
    auto bytes = readAsset(relPath);
    SDL_Surface* icon = nullptr;
    if (bytes) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
        icon = rw ? IMG_LoadSizedSVG_RW(rw, 128, 128) : nullptr;
        if (!icon && rw && SDL_RWseek(rw, 0, RW_SEEK_SET) == 0) icon = IMG_Load_RW(rw, 0);
        if (rw) SDL_RWclose(rw);
    }
    if (!icon) {
        logWarning("no window icon: " + relPath + " is not a picture the game can read");
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

SdlPlatform::~SdlPlatform() {
    renderer_.reset();
    firstWorkers_.reset();
    audio_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlPlatform::processEnds() {
    if (auto* a = dynamic_cast<SdlAudio*>(audio_.get())) a->closeWithProcess();
}

void SdlPlatform::refreshSize() {
    int ww = 0, wh = 0;
    if (sdlRenderer_) SDL_GetRendererOutputSize(sdlRenderer_, &w_, &h_);
    else SDL_GetWindowSizeInPixels(window_, &w_, &h_);
    SDL_GetWindowSize(window_, &ww, &wh);
    mouseScaleX_ = ww > 0 ? float(w_) / float(ww) : 1.f;
    mouseScaleY_ = wh > 0 ? float(h_) / float(wh) : 1.f;
}

// ---------------------------------------------------------------- events

void SdlPlatform::pollEvents(std::vector<InputEvent>& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) translate(e, out);
}

int64_t SdlPlatform::fingerIndex(int64_t touch, int64_t finger, bool down) {
    auto key = std::make_pair(touch, finger);
    if (auto it = fingers_.find(key); it != fingers_.end()) return it->second;
    if (!down) return -1;  // a finger that went down before we looked
    // Finger 0 is the primary pointer: the first finger while none is held.
    auto used = [this](int64_t i) {
        for (const auto& kv : fingers_)
            if (kv.second == i) return true;
        return false;
    };
    int64_t index = 0;
    while (used(index)) ++index;
    fingers_[key] = index;
    return index;
}

void SdlPlatform::translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    using K = InputEvent::Kind;
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: out.push_back({K::Quit, {}, 0}); break;
        case SDL_APP_DIDENTERFOREGROUND: out.push_back({K::Resumed, {}, 0}); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) out.push_back({K::Resumed, {}, 0});
#ifdef __EMSCRIPTEN__
            // A page's tab shown again: its frames stopped while it was hidden.
            if (e.window.event == SDL_WINDOWEVENT_SHOWN) out.push_back({K::Resumed, {}, 0});
#endif
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                refreshSize();
            break;
        case SDL_RENDER_DEVICE_RESET: renderer_->releaseTextures(); break;
        case SDL_KEYDOWN:
            if (!e.key.repeat &&
                (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
                out.push_back({K::Back, {}, 0});
            break;
        // A touch also arrives as a mouse event marked SDL_TOUCH_MOUSEID: the
        // finger events below carry it, so the copy is dropped.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            out.push_back({e.type == SDL_MOUSEBUTTONDOWN ? K::PointerDown : K::PointerUp,
                           {float(e.button.x) * mouseScaleX_, float(e.button.y) * mouseScaleY_}, 0});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            out.push_back({K::PointerMove, {float(e.motion.x) * mouseScaleX_, float(e.motion.y) * mouseScaleY_}, 0});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int64_t f = fingerIndex(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (f < 0) break;
            Vec2 pos{e.tfinger.x * float(w_), e.tfinger.y * float(h_)};
            K kind = e.type == SDL_FINGERDOWN ? K::PointerDown : e.type == SDL_FINGERUP ? K::PointerUp : K::PointerMove;
            out.push_back({kind, pos, f});
            if (e.type == SDL_FINGERUP) fingers_.erase({e.tfinger.touchId, e.tfinger.fingerId});
            break;
        }
        default: break;
    }
}

// ---------------------------------------------------------------- files, links, time

std::optional<PixelImage> SdlPlatform::decodeImage(const std::vector<uint8_t>& bytes) { return decodeImageSdl(bytes); }

std::optional<std::vector<uint8_t>> SdlPlatform::readAsset(const std::string& relPath) {
    return readAssetRW(opt_.assetRoot, relPath);
}

void SdlPlatform::setTitle(const std::string& title) {
    if (window_ && !title.empty()) SDL_SetWindowTitle(window_, title.c_str());
}

std::string SdlPlatform::prefPath() {
    if (prefPath_.empty()) {
        if (!opt_.settingsDir.empty()) {
            prefPath_ = statePath_ = makePrefPath(opt_.settingsDir);
        } else {
            PlayerFolders f = playerFolders(opt_.org, opt_.app);
            prefPath_ = f.config;
            statePath_ = f.state;
        }
    }
    return prefPath_;
}

std::string SdlPlatform::statePath() {
    prefPath();
    return statePath_;
}

bool SdlPlatform::openUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    logWarning("link " + url + " could not be opened: " + SDL_GetError());
    return false;
}

void SdlPlatform::setCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

double SdlPlatform::seconds() {
    return double(SDL_GetPerformanceCounter() - start_) / double(SDL_GetPerformanceFrequency());
}

void SdlPlatform::endFrame() {
    if (!vsync_) {
        const uint64_t freq = SDL_GetPerformanceFrequency();
        const uint64_t frame = freq / 60;
        const uint64_t now = SDL_GetPerformanceCounter();
        if (now - lastFrameEnd_ < frame) SDL_Delay(Uint32((frame - (now - lastFrameEnd_)) * 1000 / freq));
    }
    lastFrameEnd_ = SDL_GetPerformanceCounter();
}

}  // namespace eng
