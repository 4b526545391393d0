// The build list (scenes/build.json: {"scenes": ["1.MainMenu", ...]}) and scene
// loads by name or build index. A load replaces the current scene at the end of
// the frame; objects kept across loads survive. A scene of the build list whose
// file does not exist yet is reported with one log line and nothing changes.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scene/SceneLoader.h"

namespace eng {

class SceneManager {
public:
    SceneManager(World& world, Assets& assets) : world_(world), assets_(assets), loader_(world, assets) {}

    void readBuildList();  // AssetError when missing or malformed, or when a check refuses it
    // A check every build list read from now on must pass (the game's own
    // scene names); it throws AssetError. Process-wide, like the type registry.
    using BuildListCheck = std::function<void(const std::vector<std::string>&)>;
    static void addBuildListCheck(BuildListCheck check);
    const std::vector<std::string>& buildList() const { return build_; }
    int buildIndexOf(const std::string& name) const;  // -1 when absent

    // Requests, carried out by finishFrame(); the last request of a frame wins.
    void load(const std::string& name);
    void load(int buildIndex);
    bool loadPending() const { return pending_.has_value(); }
    // From now on every load request loads `scene` (a player testing one scene
    // keeps to it); empty: loads go where they are asked to.
    void keepTo(std::string scene) { keep_ = std::move(scene); }
    // Unloads the current scene and loads the requested one, at once.
    void finishFrame();
    // Loads a scene at once (start-up, tests).
    void loadNow(const std::string& name);

    const std::string& current() const { return current_; }
    const SceneSettings& sceneSettings() const { return settings_; }
    // The newest kHistoryKept scenes entered, in order; entered() counts them all.
    const std::vector<std::string>& history() const { return history_; }
    uint64_t entered() const { return entered_; }
    static constexpr size_t kHistoryKept = 1000;
    const std::string& lastMissing() const { return missing_; }            // a request that had no scene file
    SceneLoader& loader() { return loader_; }
    // Called after each scene has loaded (the autoplay player, screenshots).
    void onLoaded(std::function<void(const std::string&)> f) { loaded_.push_back(std::move(f)); }

private:
    World& world_;
    Assets& assets_;
    SceneLoader loader_;
    std::vector<std::string> build_;
    std::optional<std::string> pending_;
    SceneSettings settings_;
    std::string current_, missing_, keep_;
    std::vector<std::string> history_;
    uint64_t entered_ = 0;
    std::vector<std::function<void(const std::string&)>> loaded_;
};

}  // namespace eng
