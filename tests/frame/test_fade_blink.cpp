// The opening fade (`splash`) and the blinking sprite (`BlinkEffect`); no scene
// carries them yet, so each test puts one on an object of a loaded scene.
#include "FrameTest.h"
#include "Shared.h"

#include "frame/HomeBtn.h"
#include "render/Sprites.h"

namespace pizza::test {
namespace {

// Each test attaches one effect to a tinted sprite, then steps frames and reads the sprite's
// colour to follow it. The fade is checked midway and on either side of its end, the blinker on
// each of 3600 frames.
class Effects : public FrameTest {
protected:
    eng::SpriteRenderer* spriteObject(const std::string& name) {
        eng::SceneObject* g = world().createObject(name);
        auto* sr = g->addComponent<eng::SpriteRenderer>();
        sr->sprite = engine().assets().sprite("ui/dim");
        sr->color = {1, 0.2f, 0.2f, 1};
        return sr;
    }
};

TEST_F(Effects, OpeningFadeIsGoneTwoSecondsAfterTheSceneStarts) {
    startAsReturningPlayer();
    engine().scenes().loadNow("1.MainMenu");
    eng::SpriteRenderer* sr = spriteObject("Fade");
    sr->sceneObject().addComponent<splash>();
    // The handle turns false once the object is destroyed, whereas `sr` must not be read after
    // that.
    eng::Handle<eng::SceneObject> fade(&sr->sceneObject());
    step();  // the scene's first frame
    run(1);
    ASSERT_TRUE(fade);
    EXPECT_GT(sr->color.a, 0.f);
    EXPECT_LT(sr->color.a, 1.f);
    EXPECT_FLOAT_EQ(sr->color.g, sr->color.b) << "fading to white";
    // With the run above this makes 2 s less one frame of 1/60 s; the step below supplies that
    // frame.
    run(1 - 1.f / 60);
    EXPECT_TRUE(fade) << "still there just before 2 s";
    step();
    EXPECT_FALSE(fade) << "gone 2 s after the scene started";
}

TEST_F(Effects, BlinkingSpriteIsNeverShownForMoreThanASecond) {
    runState().loading.level = -1;
    engine().scenes().loadNow("LoadingScene");
    eng::SpriteRenderer* sr = spriteObject("Blinker");
    auto* blink = sr->sceneObject().addComponent<BlinkEffect>();
    step();
    EXPECT_EQ(sr->color, (eng::Color{1, 1, 1, 0})) << "starts hidden, its tint replaced by white";
    int shownFor = 0, longestShown = 0, flips = 0;
    float lastAlpha = sr->color.a;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        step();
        ASSERT_TRUE(sr->color.a == 0 || sr->color.a == 1);
        EXPECT_FLOAT_EQ(sr->color.r, 1);
        ASSERT_GE(blink->time, 0.f);
        ASSERT_LE(blink->time, 1.f);
        // Counts the current unbroken run of shown frames: alphas 0, 1, 1, 0 give 0, 1, 2, 0,
        // leaving a longest run of 2 and two flips.
        shownFor = sr->color.a == 1 ? shownFor + 1 : 0;
        longestShown = std::max(longestShown, shownFor);
        flips += sr->color.a != lastAlpha;
        lastAlpha = sr->color.a;
    }
    EXPECT_LE(longestShown, 61) << "frames shown in a row (1 s and the frame it ends in)";
    EXPECT_GT(longestShown, 30) << "the waits are spread over 0-1 s";
    // Waits of 61 frames each would give only about 59 flips in 3600 frames, so passing 60 takes
    // shorter waits among them.
    EXPECT_GT(flips, 60);
}

}  // namespace
}  // namespace pizza::test
