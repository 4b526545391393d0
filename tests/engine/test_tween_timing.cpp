// Tween timing in the engine's frame: chains started by completion actions,
// tweens started together, delays, kills that do not complete, and rotations
// that take the shortest way round.
#include <cmath>

#include <gtest/gtest.h>

#include "EngineTest.h"
#include "tween/Tween.h"

namespace {

using eng::Vec3;

class TweenTiming : public enginetest::EngineTest {
protected:
    eng::SceneObject& obj(const char* name) { return *make(name); }
    eng::TweenManager& tw() { return engine().tweens(); }
    // Frames of 1/60 s until `done`, at most `limit`.
    int framesUntil(const std::function<bool()>& done, int limit = 1000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            step();
        }
        return -1;
    }
};

// Each link of a chain starts in the completion action of the one before: the
// chain of three half-second moves must end 1.5 s (90 frames) after its first
// pass, not a frame later per link. A tween made between frames skips one pass.
TEST_F(TweenTiming, ChainByCompletionLosesNoFrames) {
    eng::SceneObject& go = obj("chain");
    bool done = false;
    tw().moveX(go, 1, 0.5f).onComplete([&] {
        tw().moveX(go, 2, 0.5f).onComplete([&] { tw().moveX(go, 3, 0.5f).onComplete([&] { done = true; }); });
    });
    EXPECT_EQ(framesUntil([&] { return done; }), 1 + 90);
    EXPECT_FLOAT_EQ(go.transform.position().x, 3);
}

TEST_F(TweenTiming, StartedTogetherEndTogether) {
    eng::SceneObject& go = obj("pair");
    int movedAt = -1, turnedAt = -1, frame = 0;
    tw().rotate(go, {0, 0, -130}, 0.5f).onComplete([&] { turnedAt = frame; });
    tw().move(go, {-1.66f, 0.58f, 0}, 0.5f).onComplete([&] { movedAt = frame; });
    for (; frame < 40; ++frame) step();
    EXPECT_EQ(movedAt, 30);  // frame 0 is the skipped pass, then 30 frames
    EXPECT_EQ(turnedAt, movedAt);
}

// The start value is read when the delay runs out, and a delay made of whole
// frames is not stretched by one more frame through rounding.
TEST_F(TweenTiming, DelayReadsTheStartValueWhenItEnds) {
    eng::SceneObject& go = obj("delayed");
    bool done = false;
    tw().scale(go, {1, 2, 1}, 0.3f).setDelay(0.2f).setEase(eng::Ease::Linear).onComplete([&] { done = true; });
    step(7);
    go.transform.localScale = {1, 0.5f, 1};  // moved by someone else while the tween waits
    step(6);                                 // the skipped pass and 0.2 s: the tween starts from 0.5
    EXPECT_FLOAT_EQ(go.transform.localScale.y, 0.5f);
    step(9);                                 // half of 0.3 s
    EXPECT_NEAR(go.transform.localScale.y, 1.25f, 1e-4);
    EXPECT_EQ(framesUntil([&] { return done; }), 9);  // 0.5 s in all
}

TEST_F(TweenTiming, KillWithoutCompletingKeepsTheValueAndSkipsTheAction) {
    eng::SceneObject& go = obj("killed");
    bool completed = false;
    tw().scale(go, {0.9f, 1, 1}, 0.5f).setEase(eng::Ease::Linear).onComplete([&] { completed = true; });
    step(16);
    float now = go.transform.localScale.x;
    EXPECT_LT(now, 1.f);
    EXPECT_GT(now, 0.9f);
    EXPECT_EQ(tw().kill(go), 1);
    step(60);
    EXPECT_FALSE(completed);
    EXPECT_FLOAT_EQ(go.transform.localScale.x, now);
    EXPECT_EQ(tw().count(go), 0);
}

TEST_F(TweenTiming, RotationTakesTheShortestWay) {
    struct Case {
        float from, to, halfway;
    };
    const Case cases[] = {
        {0, -68, -34}, {-68, 0, -34}, {350, 10, 360}, {10, 350, 0}, {-100, 0, -50}, {0, 270, -45},
    };
    for (const Case& c : cases) {
        eng::SceneObject& go = obj("turn");
        go.transform.localEulerAngles = {0, 0, c.from};
        tw().rotate(go, {0, 0, c.to}, 1).setEase(eng::Ease::Linear);
        step(31);  // the start frame, then 30 of 60
        EXPECT_NEAR(go.transform.localEulerAngles.z, c.halfway, 1e-3) << c.from << " -> " << c.to;
        step(30);
        float off = std::fmod(std::fmod(go.transform.localEulerAngles.z - c.to, 360.f) + 540.f, 360.f) - 180.f;
        EXPECT_NEAR(off, 0.f, 1e-3) << c.from << " -> " << c.to;  // at the target, give or take whole turns
    }
}

}  // namespace
