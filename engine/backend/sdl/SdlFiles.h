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

}  // namespace eng
