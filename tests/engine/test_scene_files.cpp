// Scene files: a malformed file is reported as one AssetError naming the file
// and the place in it; loads happen at the end of the frame, keep what is
// marked to survive, and a scene not built yet changes nothing.
#include "EngineTest.h"

#include "core/Errors.h"
#include "core/Log.h"
#include "core/World.h"
#include "scene/SceneLoader.h"
#include "scene/SceneManager.h"

namespace enginetest {
namespace {

// Exercises scene loading in two ways. The parameterised tests feed one broken scene file per
// table row straight to the loader and compare the caught error with that row. The SceneLoads
// tests queue loads through the scene manager instead, step a frame, and read the outcome from the
// journal of lifecycle calls, from handles and from the world's root objects.
struct Malformed {
    const char* file;
    const char* place;    // the place, as reported
    const char* problem;  // a part of the problem's wording
};

class MalformedScene : public EngineTest, public testing::WithParamInterface<Malformed> {};

TEST_P(MalformedScene, IsReportedWithFileAndPlace) {
    const Malformed& m = GetParam();
    std::string file = std::string("scenes/") + m.file + ".json";
    try {
        engine().scenes().loader().loadScene(file);
        // Reached only when the load returns normally. FAIL also leaves the test, and an exception
        // of another type is not caught below, so gtest reports it as a failure too.
        FAIL() << "no error for " << file;
    } catch (const eng::AssetError& e) {
        EXPECT_EQ(e.file(), file);
        // The place must match in full, while the problem need only contain the row's wording, so
        // the text around it may change freely.
        EXPECT_EQ(e.place(), m.place);
        EXPECT_NE(e.problem().find(m.problem), std::string::npos) << e.problem();
        std::string what = e.what();
        // The combined message has to carry both file and place, so that a reader who sees only
        // what() can still find the fault.
        EXPECT_NE(what.find(file), std::string::npos);
        EXPECT_NE(what.find(m.place), std::string::npos);
    }
}

// Places count from zero and add an object's name in quotes: objects[1] "B".components[1] is the
// second component of the second object, B. A component's type in brackets and its field follow
// where the fault lies that deep. The file name also serves as the test's name, so it must be
// unique within the table and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedScene,
    testing::Values(
        Malformed{"bad_json", "line 3, column 42", "not valid JSON"},
        Malformed{"bad_type", "objects[1] \"B\".components[1]", "unknown component type \"Nope\""},
        Malformed{"bad_field", "objects[0] \"A\".components[0] (Probe).colour", "Probe has no field \"colour\""},
        Malformed{"bad_field_type", "objects[0] \"A\".components[0] (Probe).label", "expected a text"},
        Malformed{"bad_reference", "objects[0] \"A\".components[0] (Probe).peer", "no object at path 'Nowhere/Child'"},
        Malformed{"bad_reference_type", "objects[0] \"A\".components[0] (Probe).peer", "has no component of the field's type"},
        Malformed{"bad_nested", "objects[0] \"A\".children[1] \"A2\".components[0] (Probe).other",
                  "expected an object path or null"},
        Malformed{"bad_sprite", "objects[0] \"Pic\".components[0] (SpriteRenderer).sprite",
                  "sprites/nope/missing.svg: sprite not found"},
        Malformed{"bad_template", "objects[0].template", "templates/nope/absent.json: file not found"},
        Malformed{"bad_key", "objects[0]", "unknown key \"positon\""},
        Malformed{"bad_gravity", "gravity2D", "expected two numbers"},
        Malformed{"bad_binding", "objects[0] \"A\".components[1] (Button).onClick", "Probe has no method 'pong'"}),
    [](const testing::TestParamInfo<Malformed>& i) { return std::string(i.param.file); });

// A draw layer the game does not list (these files have no game.json: "Default" alone).
INSTANTIATE_TEST_SUITE_P(
    DrawLayers, MalformedScene,
    testing::Values(Malformed{"bad_layer", "objects[0] \"Pic\".components[0] (SpriteRenderer).sortingLayer",
                              "unknown draw layer \"Front\" (game.json's layers: Default)"}),
    [](const testing::TestParamInfo<Malformed>& i) { return std::string(i.param.file); });

class SceneLoads : public EngineTest {};

TEST_F(SceneLoads, ALoadHappensAtTheEndOfTheFrameAndKeepsMarkedObjects) {
    load("kept");
    step();
    eng::SceneObject* keeper = world().findByPath("Keeper");
    keeper->keepAcrossLoads();
    // Handles are taken before the swap because they can be tested afterwards, when a plain
    // pointer to Later would no longer be usable.
    eng::Handle<eng::SceneObject> hKeeper(keeper), hLater(world().findByPath("Later"));
    // Drops the calls noted so far, so the lists below hold those of the next frame alone.
    journal().clear();
    engine().scenes().load("lifecycle");
    step();
    // The whole frame ran in the old scene, then the swap.
    EXPECT_EQ(noted("update"), (std::vector<std::string>{"Loader", "Later"}));
    EXPECT_EQ(noted("onDestroy"), (std::vector<std::string>{"Loader", "Later"}));
    EXPECT_EQ(noted("awake"), (std::vector<std::string>{"A", "A1", "B"}));
    // The new objects awake during the swap, but their start waits for a later frame.
    EXPECT_TRUE(noted("start").empty());
    EXPECT_EQ(engine().scenes().current(), "lifecycle");
    EXPECT_TRUE(hKeeper) << "kept across the load";
    EXPECT_FALSE(hLater);
    // The kept object stands ahead of the new scene's own roots.
    EXPECT_EQ(world().roots().front().get(), keeper);
}

TEST_F(SceneLoads, ByBuildIndexAndTheLastRequestOfAFrameWins) {
    load("kept");
    engine().scenes().load("lifecycle");
    engine().scenes().load(1);  // "copy"
    step();
    EXPECT_EQ(engine().scenes().current(), "copy");
    // The request for "lifecycle" is replaced before the frame ends, so it leaves no entry in the
    // history either.
    EXPECT_EQ(engine().scenes().history(), (std::vector<std::string>{"kept", "copy"}));
}

TEST_F(SceneLoads, ASceneNotBuiltYetIsLoggedAndChangesNothing) {
    load("kept");
    step();
    size_t objects = world().roots().size();
    // Emptied first, because the test later counts every line in the log and expects exactly one.
    eng::Log::get().clear();
    engine().scenes().load("not-built-yet");
    step();
    EXPECT_EQ(engine().scenes().current(), "kept");
    EXPECT_EQ(engine().scenes().lastMissing(), "not-built-yet");
    EXPECT_EQ(world().roots().size(), objects);
    EXPECT_TRUE(eng::Log::get().contains("Scene \"not-built-yet\" is not built yet; staying in \"kept\""));
    EXPECT_EQ(eng::Log::get().lines().size(), 1u) << "one clear line";
    EXPECT_TRUE(noted("onDestroy").empty());
}

}  // namespace
}  // namespace enginetest
