// The game's scene table and its check against the build list.
#include "frame/Scenes.h"

#include "core/Errors.h"

namespace pizza::scene {

// The test for s.level >= 0 keeps -1 from matching the loading scene, which would then load
// itself. Level and build index differ: level 6 is Spinwheel, at build index 8.
const SceneId* ofLevel(int level) {
    for (const SceneId& s : kAll)
        if (s.level >= 0 && s.level == level) return &s;
    return nullptr;
}

void checkBuildList(const std::vector<std::string>& buildList) {
    for (const SceneId& s : kAll) {
        size_t i = size_t(s.buildIndex);
        // A list that is too short reports "nothing"; entries beyond the table's ten are not
        // looked at.
        std::string found = i < buildList.size() ? "\"" + buildList[i] + "\"" : "nothing";
        if (i >= buildList.size() || buildList[i] != s.name)
            throw eng::AssetError("scenes/build.json", "scenes[" + std::to_string(i) + "]",
                                  "the game expects \"" + std::string(s.name) + "\" here, found " + found);
    }
}

}  // namespace pizza::scene
