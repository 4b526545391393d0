// File helpers both backends share: whole-file reads through SDL_RWops (a plain
// file here, an APK asset on Android) and the settings folder.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// root + '/' + relPath, read whole; nullopt when it cannot be opened or read.
std::optional<std::vector<uint8_t>> readAssetRW(const std::string& root, const std::string& relPath);
// `dir` created with its parents, or SDL_GetPrefPath when dir is empty; ends in '/'.
std::string makePrefPath(const std::string& dir);

}  // namespace eng
