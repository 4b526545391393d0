// readAssetRW and makePrefPath. Depends on SDL2 and <filesystem>.
#include "backend/sdl/SdlFiles.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

#include "core/Log.h"

namespace eng {

std::optional<std::vector<uint8_t>> readAssetRW(const std::string& root, const std::string& relPath) {
    std::string path = root.empty() || root.back() == '/' ? root + relPath : root + '/' + relPath;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return std::nullopt;
    std::vector<uint8_t> bytes;
    Sint64 size = SDL_RWsize(rw);
    if (size > 0) bytes.reserve(size_t(size));
    uint8_t buf[64 * 1024];
    for (;;) {
        size_t n = SDL_RWread(rw, buf, 1, sizeof buf);
        if (n == 0) break;
        bytes.insert(bytes.end(), buf, buf + n);
    }
    SDL_RWclose(rw);
    return bytes;
}

std::string makePrefPath(const std::string& dir) {
    if (!dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) logError("settings folder " + dir + " could not be made: " + ec.message());
        return dir.back() == '/' ? dir : dir + '/';
    }
    char* p = SDL_GetPrefPath("PizzaCounter", "pizza-counter");
    if (!p) {
        logWarning(std::string("no preferences folder (") + SDL_GetError() + "); using the current folder");
        return "./";
    }
    std::string s = p;
    SDL_free(p);
    return s;
}

}  // namespace eng
