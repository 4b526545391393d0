// readAssetRW and makePrefPath. Depends on SDL2 and <filesystem>.
#include "backend/sdl/SdlFiles.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

#include "core/Errors.h"
#include "core/Log.h"

namespace eng {

static std::string tooBig(uintmax_t size) {
    return std::to_string(size) + " bytes, more than the " + std::to_string(kMaxAssetBytes >> 20) + " MiB an asset may have";
}

std::optional<std::vector<uint8_t>> readAssetRW(const std::string& root, const std::string& relPath) {
    namespace fs = std::filesystem;
    std::string path = root.empty() || root.back() == '/' ? root + relPath : root + '/' + relPath;
    // Judged before opening: a pipe would block the open, a folder reads as endless.
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    if (!ec && fs::exists(st)) {
        if (fs::is_directory(st)) throw AssetError(relPath, "", "is a folder, not a file");
        if (!fs::is_regular_file(st)) throw AssetError(relPath, "", "is not a regular file");
        uintmax_t size = fs::file_size(path, ec);
        if (!ec && size > kMaxAssetBytes) throw AssetError(relPath, "", tooBig(size));
    }
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return std::nullopt;
    std::vector<uint8_t> bytes;
    Sint64 size = SDL_RWsize(rw);
    if (size > Sint64(kMaxAssetBytes)) {
        SDL_RWclose(rw);
        throw AssetError(relPath, "", tooBig(uintmax_t(size)));
    }
    if (size > 0) bytes.reserve(size_t(size));
    uint8_t buf[64 * 1024];
    for (;;) {
        size_t n = SDL_RWread(rw, buf, 1, sizeof buf);
        if (n == 0) break;
        bytes.insert(bytes.end(), buf, buf + n);
        if (bytes.size() > kMaxAssetBytes) {  // it grew while we read
            SDL_RWclose(rw);
            throw AssetError(relPath, "", tooBig(bytes.size()));
        }
    }
    SDL_RWclose(rw);
    return bytes;
}

std::string makePrefPath(const std::string& dir, const std::string& org, const std::string& app) {
    if (!dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) logError("settings folder " + dir + " could not be made: " + ec.message());
        return dir.back() == '/' ? dir : dir + '/';
    }
    char* p = SDL_GetPrefPath(org.c_str(), app.c_str());
    if (!p) {
        logWarning(std::string("no preferences folder (") + SDL_GetError() + "); using the current folder");
        return "./";
    }
    std::string s = p;
    SDL_free(p);
    return s;
}

}  // namespace eng
