// Tweens: when they complete, where they start from, easing, loops, speed-based
// timing, and pause / resume / kill by target.
#include "EngineTest.h"

#include <cmath>

#include "core/World.h"
#include "render/Sprites.h"
#include "tween/Tween.h"

namespace enginetest {
namespace {

using eng::Ease;
using eng::LoopType;

// Tests here drive the engine frame by frame and read the result from the target, so their
// expectations are really frame counts at 60 per second. Because of the skipped pass, after(1 +
// 1.0 / 60) is 61 steps, of which 60 advance a new tween: exactly one second.
class Tweens : public EngineTest {
protected:
    eng::TweenManager& tw() { return engine().tweens(); }
    float x(eng::SceneObject* g) const { return g->transform.position().x; }
    // Steps whole frames. A tween made between frames skips the next frame's
    // pass, so the first after() of a tween adds one frame.
    void after(double seconds) { step(int(std::lround(seconds * 60))); }
};

TEST_F(Tweens, CompletesInTheFrameWhereDelayPlusDurationHavePassed) {
    struct Case {
        float delay, duration;
    };
    // The last case has no duration at all: the box must stay put through the one-second delay and
    // then land on 10 in a single pass.
    for (Case c : {Case{0, 1}, Case{0.5f, 1}, Case{0.25f, 0.5f}, Case{1, 0}}) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " duration " << c.duration);
        eng::SceneObject* g = make("Box");
        int done = 0;
        tw().moveX(*g, 10, c.duration).setDelay(c.delay).setEase(Ease::Linear).onComplete([&] { ++done; });
        int frames = int(std::lround((c.delay + c.duration) * 60));
        // With no delay and duration 1 this is 60 steps, but just 59 advance the tween, so it
        // stands one frame short of its end. The single step further down is the 60th advance and
        // must complete it.
        step(frames);  // the first pass after making it does not count
        EXPECT_EQ(done, 0);
        EXPECT_LT(x(g), 10.f);
        step();
        EXPECT_EQ(done, 1);
        EXPECT_FLOAT_EQ(x(g), 10);
        step(5);
        EXPECT_EQ(done, 1) << "completes once";
        eng::destroy(g);
        step();
    }
}

TEST_F(Tweens, StartValueIsReadWhenTheDelayRunsOut) {
    eng::SceneObject* g = make("Box");
    tw().moveX(*g, 10, 1).setDelay(0.5f).setEase(Ease::Linear);
    after(0.25);
    EXPECT_FLOAT_EQ(x(g), 0) << "nothing moves during the delay";
    g->transform.localPosition.x = 4;  // moved by someone else while the tween waits
    // This is 46 steps after the earlier 15, so 60 passes count: 0.5 s of delay and 0.5 s of
    // movement. A start value read when the tween was made would give 5 here instead of 7.
    after(0.25 + 0.5 + 1.0 / 60);
    EXPECT_NEAR(x(g), 7, 0.01) << "half way from 4 to 10";
}

TEST_F(Tweens, EasingCurves) {
    struct Point {
        Ease ease;
        float t, value;
    };
    // The out-bounce points cover three of its arcs and the first landing at 1/2.75. At 0.2 the
    // opening arc gives 7.5625 * 0.2 * 0.2 = 0.3025; at 0.5 the second gives 7.5625 * (0.5 -
    // 1.5/2.75)^2 + 0.75 = 0.765625.
    const Point points[] = {
        {Ease::Linear, 0.3f, 0.3f},        {Ease::Linear, 0.8f, 0.8f},
        {Ease::OutBounce, 0.2f, 0.3025f},  {Ease::OutBounce, 1 / 2.75f, 1.f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::OutBounce, 0.75f, 0.97265625f},
        {Ease::OutBounce, 0.9f, 0.988125f}, {Ease::OutQuad, 0.5f, 0.75f},
    };
    for (const Point& p : points) EXPECT_NEAR(eng::applyEase(p.ease, p.t), p.value, 1e-5) << int(p.ease) << " at " << p.t;
    // Whatever a curve does in between, it has to meet 0 and 1 at its ends, or a tween would jump
    // away from its start value or finish off its target.
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InOutSine, Ease::OutBack,
                   Ease::OutBounce, Ease::OutCubic}) {
        EXPECT_NEAR(eng::applyEase(e, 0), 0, 1e-6) << int(e);
        EXPECT_NEAR(eng::applyEase(e, 1), 1, 1e-6) << int(e);
    }
}

TEST_F(Tweens, ATweenFollowsItsEaseAndTheDefaultOneWithoutSetEase) {
    struct Case {
        const char* name;
        bool setsEase;
        Ease ease;
        float halfWay;  // share of the distance covered at half time
    };
    // The ease in the default case is ignored, since setsEase is false. Its 0.75 is out-quad at
    // half time, 1 - 0.5 * 0.5, which puts the box at 6 of 8.
    for (Case c : {Case{"default", false, Ease::Linear, 0.75f}, Case{"linear", true, Ease::Linear, 0.5f},
                   Case{"out-bounce", true, Ease::OutBounce, 0.765625f}}) {
        SCOPED_TRACE(c.name);
        eng::SceneObject* g = make("Box");
        eng::TweenRef r = tw().moveX(*g, 8, 2);
        if (c.setsEase) r.setEase(c.ease);
        after(1 + 1.0 / 60);
        EXPECT_NEAR(x(g), 8 * c.halfWay, 0.01);
        EXPECT_EQ(eng::kDefaultEase, Ease::OutQuad);
        eng::destroy(g);
        step();
    }
}

TEST_F(Tweens, Loops) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        // Times must rise within a case, because the loop steps just the difference from the
        // previous sample.
        std::vector<std::pair<double, float>> samples;  // (seconds, x)
        bool completes;
        // Compared only when the case completes; the endless cases carry a 0 that is not read.
        float end;
    };
    // One loop covers 10 units in 1 s. At 1.25 s a yoyo is a quarter of the way back, 10 - 2.5 =
    // 7.5, while at 2.25 s an incremental one has two whole loops behind it, 20 + 2.5 = 22.5. An
    // even yoyo count therefore ends at the start, an odd one at the target.
    const Case cases[] = {
        {"restart", 3, LoopType::Restart, {{0.5, 5}, {1.25, 2.5f}, {2.5, 5}}, true, 10},
        {"yoyo", 2, LoopType::Yoyo, {{0.5, 5}, {1.25, 7.5f}, {1.75, 2.5f}}, true, 0},
        {"yoyo-odd", 3, LoopType::Yoyo, {{1.5, 5}, {2.25, 2.5f}}, true, 10},
        {"incremental", 3, LoopType::Incremental, {{0.5, 5}, {1.5, 15}, {2.25, 22.5f}}, true, 30},
        {"endless-restart", -1, LoopType::Restart, {{0.5, 5}, {7.5, 5}}, false, 0},
        {"endless-incremental", -1, LoopType::Incremental, {{4.5, 45}}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::SceneObject* g = make("Box");
        int done = 0;
        eng::TweenRef r = tw().moveX(*g, 10, 1).setEase(Ease::Linear).setLoops(c.loops, c.type).onComplete([&] { ++done; });
        double t = -1.0 / 60;  // the pass that made it does not count
        for (auto [at, want] : c.samples) {
            after(at - t);
            t = at;
            EXPECT_NEAR(x(g), want, 0.02) << "at " << at << " s";
        }
        // Runs one frame past the last loop, or to just over 10 s for an endless tween, which must
        // still be active then.
        after((c.completes ? std::abs(c.loops) : 10) + 1.0 / 60 - t);
        EXPECT_EQ(done, c.completes ? 1 : 0);
        EXPECT_EQ(r.active(), !c.completes);
        if (c.completes) {
            EXPECT_FLOAT_EQ(x(g), c.end);
        }
        eng::destroy(g);
        step();
    }
}

TEST_F(Tweens, SpeedBasedTimingTakesUnitsPerSecond) {
    eng::SceneObject* g = make("Box");
    g->transform.localPosition = {1, 0, 0};
    int done = 0;
    tw().moveX(*g, 5, 2).setSpeedBased().setEase(Ease::Linear).onComplete([&] { ++done; });  // 4 units at 2/s
    after(1 + 1.0 / 60);
    EXPECT_NEAR(x(g), 3, 0.05);
    after(1);
    EXPECT_EQ(done, 1);
}

TEST_F(Tweens, PauseResumeAndKillActOnExactlyThatTarget) {
    eng::SceneObject* a = make("A");
    eng::SceneObject* b = make("B");
    int doneA = 0, doneB = 0;
    tw().moveX(*a, 10, 1).setEase(Ease::Linear).onComplete([&] { ++doneA; });
    tw().scale(*a, {3, 3, 1}, 1).setEase(Ease::Linear);
    tw().moveX(*b, 10, 1).setEase(Ease::Linear).onComplete([&] { ++doneB; });
    // 30 counted passes, so a stands at 5 when it is paused.
    after(0.5 + 1.0 / 60);
    EXPECT_EQ(tw().pause(*a), 2);
    EXPECT_EQ(tw().pausedCount(*a), 2);
    EXPECT_EQ(tw().pausedCount(*b), 0);
    float aAtPause = x(a);
    after(2);
    EXPECT_FLOAT_EQ(x(a), aAtPause) << "a paused tween holds still";
    EXPECT_EQ(doneB, 1) << "the other target's tween went on";
    EXPECT_EQ(doneA, 0);
    EXPECT_EQ(tw().resume(*a), 2);
    after(0.25);
    // The tolerance is smaller than one frame's movement, 10 / 60 or about 0.17, so a pass lost on
    // resuming would show.
    EXPECT_NEAR(x(a), 7.5f, 0.05) << "resumes where it stood";
    after(0.25 + 1.0 / 60);
    EXPECT_EQ(doneA, 1);
    EXPECT_FLOAT_EQ(a->transform.localScale.x, 3);
}

TEST_F(Tweens, KillByTargetWithAndWithoutCompleting) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "completing" : "not completing");
        eng::SceneObject* a = make("A");
        eng::SceneObject* b = make("B");
        int doneA = 0, doneB = 0;
        tw().moveX(*a, 10, 1).setEase(Ease::Linear).onComplete([&] { ++doneA; });
        tw().moveY(*a, 4, 1).setEase(Ease::Linear).setDelay(0.5f);
        tw().moveX(*b, 10, 1).setEase(Ease::Linear).onComplete([&] { ++doneB; });
        // 15 counted passes: the x tween is at 2.5 and the y tween is still waiting out its delay,
        // yet kill() must count both.
        after(0.25 + 1.0 / 60);
        EXPECT_EQ(tw().kill(*a, complete), 2);
        EXPECT_EQ(tw().count(*a), 0);
        EXPECT_EQ(tw().count(*b), 1);
        if (complete) {
            EXPECT_FLOAT_EQ(x(a), 10);
            EXPECT_FLOAT_EQ(a->transform.position().y, 4) << "a tween still in its delay jumps to its end too";
            // No frame has been stepped since the kill, so the completion action has to run inside
            // kill() itself.
            EXPECT_EQ(doneA, 1);
        } else {
            EXPECT_NEAR(x(a), 2.5f, 0.05);
            EXPECT_EQ(doneA, 0);
        }
        // Long enough for both of a's tweens to have ended had they survived, and for b's to
        // finish. It also shows that a completing kill does not run the action a second time.
        after(1);
        EXPECT_EQ(doneA, complete ? 1 : 0);
        EXPECT_NEAR(x(a), complete ? 10 : 2.5f, 0.05) << "nothing moves it after the kill";
        EXPECT_EQ(doneB, 1);
        eng::destroy(a);
        eng::destroy(b);
        step();
    }
}

TEST_F(Tweens, EndSilentlyWithTheirTargetOrOwner) {
    eng::SceneObject* target = make("Target");
    eng::SceneObject* other = make("Other");
    Probe* owner = probe(make("Owner"), "Owner", false);
    int targetDone = 0, ownerDone = 0;
    tw().moveX(*target, 10, 1).onComplete([&] { ++targetDone; });
    // Passing an owner ties the tween to it as well as to its target. The other object stays alive
    // throughout, so only the owner's removal can end this tween.
    tw().moveX(*other, 10, 1).onComplete(owner, [&] { ++ownerDone; });
    after(0.5);
    eng::destroy(target);
    eng::destroy(&owner->sceneObject());
    after(1);
    EXPECT_EQ(targetDone, 0);
    EXPECT_EQ(ownerDone, 0);
    EXPECT_EQ(tw().count(*other), 0) << "a tween ends with its owner";
    EXPECT_EQ(tw().size(), 0u);
}

TEST_F(Tweens, SpriteColourTween) {
    eng::SceneObject* g = make("Sprite");
    auto* sr = g->addComponent<eng::SpriteRenderer>();
    sr->color = {1, 0, 0, 1};
    // The target is the component, not its object, and alpha is tweened along with the colour
    // channels.
    tw().color(*sr, {1, 1, 1, 0}, 2).setEase(Ease::Linear);
    after(1 + 1.0 / 60);
    EXPECT_NEAR(sr->color.g, 0.5f, 0.01);
    EXPECT_NEAR(sr->color.a, 0.5f, 0.01);
    after(1);
    EXPECT_FLOAT_EQ(sr->color.a, 0);
    EXPECT_FLOAT_EQ(sr->color.b, 1);
}

}  // namespace
}  // namespace enginetest
