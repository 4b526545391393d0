// File helpers both backends share: whole-file reads through SDL_RWops (a plain
// file here, an APK asset on Android) and the settings folder.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "render/DrawList.h"

namespace eng {

// The largest asset read: far above any the game ships (about 1.3 MB).
constexpr size_t kMaxAssetBytes = size_t(32) << 20;

// root + '/' + relPath, read whole; nullopt when there is no such file. A
// folder, a device or pipe, or a file over kMaxAssetBytes at that path is an
// AssetError, judged before anything is read.
std::optional<std::vector<uint8_t>> readAssetRW(const std::string& root, const std::string& relPath);
// A PNG (or any format SDL_image reads) as RGBA rows, top to bottom.
std::optional<PixelImage> decodeImageSdl(const std::vector<uint8_t>& bytes);
// `dir` created with its parents, or SDL_GetPrefPath(org, app) when dir is empty; ends in '/'.
std::string makePrefPath(const std::string& dir, const std::string& org = {}, const std::string& app = {});

// Where a player's files live, each folder made when missing and ending in '/':
// `config` for the stored settings, `state` for what the game writes as it
// runs (its logs). On a Linux desktop these are $XDG_CONFIG_HOME/<app>/ and
// $XDG_STATE_HOME/<app>/ (~/.config/<app>/ and ~/.local/state/<app>/ by
// default); elsewhere both are SDL_GetPrefPath(org, app).
struct PlayerFolders {
    std::string config, state;
};
PlayerFolders playerFolders(const std::string& org, const std::string& app);

// Earlier versions kept everything in SDL_GetPrefPath(org, app)
// ($XDG_DATA_HOME/<org>/<app>/): what is there moves to the new folders, files
// (the settings) to `config` and folders (the logs) to `state`, unless the new
// place has one of that name already. The old folder goes once empty. Returns
// what was moved, one "from -> to" a line; problems are logged as warnings.
std::vector<std::string> moveOldPlayerFiles(const std::string& oldFolder, const PlayerFolders& to);

}  // namespace eng
