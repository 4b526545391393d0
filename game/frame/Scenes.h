// The game's scenes by name: each with its place in the build list and, for the
// stages, the level number the loading scene knows it by. Checked against
// scenes/build.json at start, so a renamed or moved scene is one clear asset
// error instead of the wrong stage.
//   leaveStage(*this, Splash.get(), Destination::throughLoading(scene::Slicing));
//   if (eng::scenes().current() == scene::Cooking.name) ...
#pragma once
#include <array>
#include <string>
#include <vector>

namespace pizza {

struct SceneId {
    const char* name;
    int buildIndex;  // its place in scenes/build.json
    int level;       // its number for the loading scene; -1: not reached through it
};

namespace scene {
inline constexpr SceneId MainMenu{"1.MainMenu", 0, 0};
inline constexpr SceneId Loading{"LoadingScene", 1, -1};
inline constexpr SceneId Cashier{"2.CashierScene", 2, 1};
inline constexpr SceneId Cooking{"3.Cooking", 3, 2};
inline constexpr SceneId Slicing{"4.Slicing", 4, 3};
inline constexpr SceneId Topping{"5.Topping", 5, 4};
inline constexpr SceneId Baking{"6.Baking", 6, 5};
inline constexpr SceneId Packing{"8.Packing", 7, 7};
inline constexpr SceneId Spinwheel{"7.Spinwheel", 8, 6};
inline constexpr SceneId Cleaning{"9.Cleaning", 9, 8};

inline constexpr std::array<SceneId, 10> kAll = {MainMenu, Loading, Cashier, Cooking, Slicing,
                                                 Topping,  Baking,  Packing, Spinwheel, Cleaning};

// The stage the loading scene loads for `level`, or null.
const SceneId* ofLevel(int level);

// Throws eng::AssetError naming the first scene of the game that is not at its
// place in the build list.
void checkBuildList(const std::vector<std::string>& buildList);
}  // namespace scene

}  // namespace pizza
