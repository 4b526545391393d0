// A scene's pictures and texts are made while it loads, behind the closed
// curtain: the frames that first show it make none (a frame that did would
// stall the curtain's opening).
#include <gtest/gtest.h>

#include "SceneTest.h"
#include "Shared.h"
#include "frame/GameManager.h"
#include "frame/Scenes.h"
#include "backend/sdl/SdlRenderer.h"
#include "core/FrameStats.h"
#include "render/ArtPreloader.h"

namespace pizza::test {
namespace {

class ArtAhead : public SceneTest {
protected:
    void SetUp() override {
        stats = true;
        SceneTest::SetUp();
        platform().setDrawing(true);
    }
    // Loads the scene the way the game does (asked for, made at the end of a
    // frame) and draws its first frame; what that frame made.
    eng::FrameStats::Load loadAndDraw(const std::string& scene) {
        engine().scenes().load(scene);
        step();
        auto loads = engine().frameStats()->summary().loads;
        if (loads.empty() || loads.back().scene != scene) {
            ADD_FAILURE() << scene << " did not load";
            return {};
        }
        return loads.back();
    }
};

TEST_F(ArtAhead, TheFirstFrameOfEverySceneRastersNothing) {
    step();
    for (const std::string& scene : engine().scenes().buildList()) {
        SCOPED_TRACE(scene);
        eng::FrameStats::Load l = loadAndDraw(scene);
        EXPECT_EQ(l.rastersAfter, 0u) << "pictures rasterised at the first draw";
        EXPECT_EQ(l.textRastersAfter, 0u) << "texts rendered at the first draw";
        EXPECT_EQ(l.pixelUploadsAfter, 0u) << "pixel images uploaded at the first draw";
    }
}

// Nor do the frames after it, while the scene plays on its own (the curtain
// opening, pulsing buttons, the hints' hands, what the scene copies as it starts).
TEST_F(ArtAhead, TheFirstSecondsOfEverySceneRasterNothing) {
    step();
    for (const std::string& scene : engine().scenes().buildList()) {
        SCOPED_TRACE(scene);
        loadAndDraw(scene);
        const eng::RenderStats before = platform().sdlRenderer()->stats();
        step(150);
        const eng::RenderStats& after = platform().sdlRenderer()->stats();
        EXPECT_EQ(after.svgRasterisations - before.svgRasterisations, 0u) << "pictures rasterised while playing";
    }
}

// What the load made stays while the scene runs, drawn or not yet shown (a
// layer that fades in later, a panel still closed): a second of frames later,
// making the scene's art again rasterises nothing.
TEST_F(ArtAhead, TheSceneKeepsItsArtUntilTheNextLoad) {
    step();
    for (const std::string& scene : engine().scenes().buildList()) {
        SCOPED_TRACE(scene);
        loadAndDraw(scene);
        step(60);
        std::vector<eng::DrawSprite> art;
        engine().artAhead().artInView(art, platform().width(), platform().height());
        const uint64_t before = platform().sdlRenderer()->stats().svgRasterisations;
        platform().sdlRenderer()->prepare(art, false);
        EXPECT_EQ(platform().sdlRenderer()->stats().svgRasterisations - before, 0u) << "art let go before the scene ended";
    }
}

// What cannot show in a scene is not made for it: in the topping stage, the
// bases of the shapes not ordered, and the oven looks of the one that is.
TEST_F(ArtAhead, WhatCannotShowInTheSceneIsNotMadeForIt) {
    for (int shape : {0, 2}) {
        SCOPED_TRACE(shape);
        runState().game.GeneratedOrder = shape;
        loadAndDraw(scene::Topping.name);
        std::vector<eng::DrawSprite> art;
        engine().artAhead().artInView(art, platform().width(), platform().height());
        const std::string own = "topping/base_" + std::to_string(shape);
        bool ownBase = false;
        for (const eng::DrawSprite& d : art) {
            const std::string& name = d.sprite->name;
            EXPECT_EQ(name.find("_cooked"), std::string::npos) << name;
            EXPECT_EQ(name.find("_burnt"), std::string::npos) << name;
            if (name.rfind("topping/base_", 0) == 0) {
                EXPECT_EQ(name, own);
            }
            ownBase = ownBase || name == own;
        }
        EXPECT_TRUE(ownBase) << "the ordered shape's base is made";
    }
}

}  // namespace
}  // namespace pizza::test
