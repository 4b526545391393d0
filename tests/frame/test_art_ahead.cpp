// A scene's pictures and texts are made while it loads, behind the closed
// curtain: the frames that first show it make none (a frame that did would
// stall the curtain's opening).
#include <gtest/gtest.h>

#include "SceneTest.h"
#include "core/FrameStats.h"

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

}  // namespace
}  // namespace pizza::test
