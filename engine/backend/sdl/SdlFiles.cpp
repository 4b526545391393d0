// readAssetRW and makePrefPath. Depends on SDL2 and <filesystem>.
#include "backend/sdl/SdlFiles.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/Errors.h"
#include "core/Log.h"

namespace eng {

// The limit is shifted back from bytes to MiB, so 33554432 reads as 32, while the size stays in
// exact bytes: a file one byte over is told as "33554433 bytes, more than the 32 MiB".
static std::string tooBig(uintmax_t size) {
    return std::to_string(size) + " bytes, more than the " + std::to_string(kMaxAssetBytes >> 20) + " MiB an asset may have";
}

// Looks twice: std::filesystem turns away what must not be opened, then SDL opens and reads the
// rest. nullopt means SDL could not open the path; an empty file is a valid, empty vector.
std::optional<std::vector<uint8_t>> readAssetRW(const std::string& root, const std::string& relPath) {
    namespace fs = std::filesystem;
    // An empty root adds no slash, which would make the path absolute: "" gives "a.png", "data"
    // and "data/" both give "data/a.png".
    std::string path = root.empty() || root.back() == '/' ? root + relPath : root + '/' + relPath;
    // Judged before opening: a pipe would block the open, a folder reads as endless.
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    // A path the file system does not know is not yet missing: an APK asset is seen by SDL alone,
    // so it goes on to the open below.
    if (!ec && fs::exists(st)) {
        if (fs::is_directory(st)) throw AssetError(relPath, "", "is a folder, not a file");
        if (!fs::is_regular_file(st)) throw AssetError(relPath, "", "is not a regular file");
        uintmax_t size = fs::file_size(path, ec);
        if (!ec && size > kMaxAssetBytes) throw AssetError(relPath, "", tooBig(size));
    }
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return std::nullopt;
    std::vector<uint8_t> bytes;
    // Negative when SDL cannot tell the size; both checks below then let it pass, and the loop
    // finds the end and keeps the limit.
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
        // Checked after each block, so the buffer holds at most 64 KiB over the limit before the
        // read is given up.
        if (bytes.size() > kMaxAssetBytes) {  // it grew while we read
            SDL_RWclose(rw);
            throw AssetError(relPath, "", tooBig(bytes.size()));
        }
    }
    SDL_RWclose(rw);
    return bytes;
}

// A folder that cannot be made is logged and its path returned all the same, so the result does
// not tell the caller of the failure.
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
    // SDL hands over a string the caller must free, hence the copy before SDL_free.
    std::string s = p;
    SDL_free(p);
    return s;
}

}  // namespace eng

#include <SDL_image.h>
#ifdef PIZZA_LIBPNG
#include <png.h>
#endif

namespace eng {

#ifdef PIZZA_LIBPNG
namespace {

// libpng's own reader in memory: a damaged file is an answer, never a line on stderr.
std::optional<PixelImage> decodePng(const std::vector<uint8_t>& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which counts by it. libpng then converts palette, grey or 16-bit pictures to
    // four bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    // A picture of the game is a few thousand pixels a side at most.
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        // The begun read holds memory of libpng's own, so leaving before the finish has to free
        // it.
        png_image_free(&image);
        return std::nullopt;
    }
    PixelImage img;
    img.width = int(image.width);
    img.height = int(image.height);
    // At the largest size let through, 16384 x 16384 x 4 is 1 GiB, which still fits libpng's
    // 32-bit sum.
    img.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without padding, as PixelImage's rows are in the SDL
    // path too.
    if (!png_image_finish_read(&image, nullptr, img.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return img;
}

bool isPng(const std::vector<uint8_t>& bytes) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

}  // namespace
#endif

// With libpng built in, its answer for a PNG is final: a damaged one is not tried again with
// SDL_image.
std::optional<PixelImage> decodeImageSdl(const std::vector<uint8_t>& bytes) {
    // SDL takes the length as an int, so a larger buffer would not survive the cast below.
    if (bytes.empty() || bytes.size() > size_t(INT32_MAX)) return std::nullopt;
#ifdef PIZZA_LIBPNG
    if (isPng(bytes)) return decodePng(bytes);
#endif
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // The 1 has SDL_image close rw whether or not the load succeeds.
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return std::nullopt;
    PixelImage img;
    img.width = rgba->w;
    img.height = rgba->h;
    img.rgba.resize(size_t(img.width) * size_t(img.height) * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may be wider than width * 4.
    for (int y = 0; y < img.height; ++y)
        std::memcpy(img.rgba.data() + size_t(y) * size_t(img.width) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(img.width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
}

// ---------------------------------------------------------------- the player's folders

namespace {

namespace fs = std::filesystem;

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
// An XDG base folder: the variable when it holds an absolute path (a relative
// one is ignored, as the XDG base directory rules say), else $HOME/<fallback>.
std::string xdgBase(const char* var, const char* fallback) {
    // An empty variable counts as unset, its first character being the terminator. With
    // HOME=/home/me and no XDG_CONFIG_HOME, ".config" gives "/home/me/.config"; an empty result
    // sends playerFolders to SDL's folder.
    const char* v = std::getenv(var);
    if (v && v[0] == '/') return v;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/" + fallback;
    return {};
}

// Empty stays empty, so a missing base never turns into "/".
std::string withSlash(std::string s) { return s.empty() || s.back() == '/' ? s : s + '/'; }

// Judged by the error code, since create_directories also returns false for a folder that is
// already there.
bool made(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) logWarning("folder " + dir + " could not be made: " + ec.message());
    return !ec;
}
#endif

// rename(), or where the two are on different file systems a copy and a removal.
bool moveEntry(const fs::path& from, const fs::path& to, std::error_code& ec) {
    fs::rename(from, to, ec);
    if (!ec) return true;
    // Other failures leave the entry where it was, with ec telling the caller why.
    if (ec != std::errc::cross_device_link) return false;
    ec.clear();
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) {
        // A separate code, so ec keeps the copy's error for the caller's warning.
        std::error_code ignored;
        fs::remove_all(to, ignored);  // half a copy is no copy
        return false;
    }
    fs::remove_all(from, ec);
    return !ec;
}

}  // namespace

PlayerFolders playerFolders(const std::string& org, const std::string& app) {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    std::string config = xdgBase("XDG_CONFIG_HOME", ".config"), state = xdgBase("XDG_STATE_HOME", ".local/state");
    if (!config.empty() && !state.empty()) {
        PlayerFolders f{withSlash(config) + app + "/", withSlash(state) + app + "/"};
        // Both folders must exist before anything moves into them; if either fails, both paths
        // come from SDL instead.
        if (made(f.config) && made(f.state)) {
            std::string data = xdgBase("XDG_DATA_HOME", ".local/share");
            // The folder SDL_GetPrefPath gave earlier versions; looked at, never made.
            if (!data.empty()) {
                std::string old = withSlash(data) + (org.empty() ? "" : org + "/") + app + "/";
                for (const std::string& line : moveOldPlayerFiles(old, f)) logInfo("moved " + line);
                std::error_code ec;  // and the maker's folder SDL made above it, once empty
                // Without the org check this would look at the player's whole data folder.
                // is_empty gives false on an error, so a missing folder is passed over.
                if (!org.empty() && fs::is_empty(withSlash(data) + org, ec)) fs::remove(withSlash(data) + org, ec);
            }
            return f;
        }
    }
#endif
    std::string p = makePrefPath("", org, app);
    return {p, p};
}

std::vector<std::string> moveOldPlayerFiles(const std::string& oldFolder, const PlayerFolders& to) {
    std::vector<std::string> moved;
    std::error_code ec;
    if (!fs::is_directory(oldFolder, ec)) return moved;
    // Listed in full before the first move, as changing a folder while iterating over it leaves
    // open what the iterator shows.
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(oldFolder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    if (ec) {
        logWarning("the old settings folder " + oldFolder + " cannot be read: " + ec.message());
        return moved;
    }
    for (const fs::path& from : entries) {
        // The link itself is judged, not its target: a link to a folder goes to `config` with the
        // files.
        const bool folder = fs::is_directory(fs::symlink_status(from, ec));
        const fs::path target = fs::path(folder ? to.state : to.config) / from.filename();
        // A dangling link counts as taken too; a rename would otherwise replace it.
        if (fs::exists(fs::symlink_status(target, ec))) continue;  // the new place's own copy wins
        if (moveEntry(from, target, ec)) moved.push_back(from.string() + " -> " + target.string());
        else logWarning("cannot move " + from.string() + " to " + target.string() + ": " + ec.message());
    }
    // "/x/app/" keeps its last slash when normalised and so has no file name; parent_path then
    // gives "/x/app".
    fs::path old = fs::path(oldFolder).lexically_normal();
    if (!old.has_filename()) old = old.parent_path();
    // Entries skipped or not moved keep the old folder in place.
    if (fs::is_empty(old, ec)) fs::remove(old, ec);
    return moved;
}

}  // namespace eng
