// Build list and scene swaps.
#include "scene/SceneManager.h"

#include <algorithm>

#include "core/Log.h"

namespace eng {

// The list is built on first use, so a check registered while another file's statics are being set
// up finds it ready, whatever the order of that set-up.
static std::vector<SceneManager::BuildListCheck>& buildListChecks() {
    static std::vector<SceneManager::BuildListCheck> checks;
    return checks;
}

void SceneManager::addBuildListCheck(BuildListCheck check) { buildListChecks().push_back(std::move(check)); }

// A file name inside scenes/: no folder parts, no way out of the folder.
static bool plainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Read as unsigned, the bytes of a UTF-8 letter stay above 0x7f; as signed chars they could be
    // negative and pass for control characters.
    for (unsigned char ch : name)
        if (ch < 0x20 || ch == 0x7f || ch == '/' || ch == '\\' || ch == ':') return false;
    return true;
}

void SceneManager::readBuildList() {
    const std::string file = "scenes/build.json";
    Json j = assets_.json(file);
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array() || j["scenes"].empty())
        throw AssetError(file, "", "expected {\"scenes\": [names...]}");
    build_.clear();
    for (size_t i = 0; i < j["scenes"].size(); ++i) {
        if (!j["scenes"][i].is_string()) throw AssetError(file, "scenes[" + std::to_string(i) + "]", "expected a scene name");
        std::string name = j["scenes"][i].get<std::string>();
        if (!plainName(name))
            throw AssetError(file, "scenes[" + std::to_string(i) + "]",
                             "\"" + name + "\" is not a scene name (a name of scenes/, without folders)");
        // A name's place in the list is its build index, and buildIndexOf() returns the first
        // match, so a repeat could not be told apart by name.
        if (std::find(build_.begin(), build_.end(), name) != build_.end())
            throw AssetError(file, "scenes[" + std::to_string(i) + "]", "scene \"" + name + "\" listed twice");
        build_.push_back(name);
    }
    for (auto& check : buildListChecks()) check(build_);
}

int SceneManager::buildIndexOf(const std::string& name) const {
    auto it = std::find(build_.begin(), build_.end(), name);
    return it == build_.end() ? -1 : int(it - build_.begin());
}

void SceneManager::load(const std::string& name) { pending_ = name; }

void SceneManager::load(int index) {
    if (index < 0 || index >= int(build_.size())) {
        logError("no scene at build index " + std::to_string(index));
        return;
    }
    // The index becomes a name here, so both kinds of request share one slot and a later one
    // replaces an earlier one.
    pending_ = build_[size_t(index)];
}

void SceneManager::finishFrame() {
    if (!pending_) return;
    std::string name = keep_.empty() ? *pending_ : keep_;
    // Cleared before the load, so that a request made while the scene loads, by a hook for
    // instance, waits for the next finishFrame() instead of being wiped.
    pending_.reset();
    loadNow(name);
}

void SceneManager::loadNow(const std::string& name) {
    if (buildIndexOf(name) < 0) {
        logError("scene \"" + name + "\" is not in the build list");
        missing_ = name;
        return;
    }
    std::string file = "scenes/" + name + ".json";
    if (!assets_.exists(file)) {
        logWarning("Scene \"" + name + "\" is not built yet; staying in \"" + current_ + "\"");
        missing_ = name;
        return;
    }
    // Both refusals above return before this point, so a name that cannot be loaded leaves the
    // running scene as it was.
    world_.unloadScene();
    current_ = name;
    if (history_.size() >= kHistoryKept) history_.erase(history_.begin());
    history_.push_back(name);
    ++entered_;
    // Back to the defaults first: if loadScene() throws, the previous scene's gravity does not
    // linger.
    settings_ = {};
    settings_ = loader_.loadScene(file);
    // A copy, because a hook may call onLoaded() and grow loaded_ during the loop; a hook added
    // that way first runs after the next load.
    auto hooks = loaded_;
    for (auto& f : hooks) f(name);
}

}  // namespace eng
