// The game's scene names against the build list: the shipped list passes; a
// scene moved, renamed or missing is an asset error that names its place.
#include <functional>

#include <gtest/gtest.h>

#include "core/Errors.h"
#include "frame/Scenes.h"

namespace pizza::test {
namespace {

std::vector<std::string> shipped() {
    return {"1.MainMenu", "LoadingScene", "2.CashierScene", "3.Cooking", "4.Slicing",
            "5.Topping",  "6.Baking",     "8.Packing",      "7.Spinwheel", "9.Cleaning"};
}

TEST(SceneNames, TheBuildListMustHoldEveryNamedSceneAtItsPlace) {
    EXPECT_NO_THROW(scene::checkBuildList(shipped()));
    struct Case {
        const char* what;
        std::function<void(std::vector<std::string>&)> damage;
        const char* place;
    };
    const Case cases[] = {
        {"two stages swapped", [](auto& l) { std::swap(l[7], l[8]); }, "scenes[7]"},
        {"a stage renamed", [](auto& l) { l[4] = "4.Slice"; }, "scenes[4]"},
        {"the list cut short", [](auto& l) { l.resize(9); }, "scenes[9]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = shipped();
        c.damage(list);
        try {
            scene::checkBuildList(list);
            ADD_FAILURE() << "accepted";
        } catch (const eng::AssetError& e) {
            EXPECT_EQ(e.file(), "scenes/build.json");
            EXPECT_EQ(e.place(), c.place);
        }
    }
}

}  // namespace
}  // namespace pizza::test
