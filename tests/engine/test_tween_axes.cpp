// Tweens the counter's customers and box rely on: one axis of the world
// position (x, y) and the local y, with linear and out-bounce easing; scale;
// the jump; endless back-and-forth loops, paused and resumed by target.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "tween/Tween.h"

namespace {

class TweenAxes : public enginetest::EngineTest {
protected:
    eng::SceneObject* object(eng::Vec3 at, eng::SceneObject* parent = nullptr) {
        eng::SceneObject* g = world().createObject("Tweened", parent);
        g->transform.localPosition = at;
        return g;
    }
    // Steps the frames of `seconds` of tween time. The first pass after a tween
    // is made does not count: call started() once after making one.
    void tweenTime(float seconds) { step(int(seconds * 60.f + 0.5f)); }
    void started() { step(); }
};

// One axis moves; the other two keep the values they had when the tween began.
TEST_F(TweenAxes, OneAxisTweensKeepTheOtherAxes) {
    struct Case {
        const char* name;
        eng::TweenRef (eng::TweenManager::*kind)(eng::SceneObject&, float, float);
        int axis;
        float halfway;
        eng::Vec3 end;
    };
    const Case cases[] = {{"moveX", &eng::TweenManager::moveX, 0, 1.25f, {-1.5f, 2, 0.5f}},
                          {"moveY", &eng::TweenManager::moveY, 1, 0.25f, {4, -1.5f, 0.5f}}};
    for (const Case& c : cases) {
        eng::SceneObject* g = object({4, 2, 0.5f});
        (engine().tweens().*c.kind)(*g, -1.5f, 1).setEase(eng::Ease::Linear);
        started();
        tweenTime(0.5f);
        eng::Vec3 half = g->transform.position();
        EXPECT_NEAR((&half.x)[c.axis], c.halfway, 0.02f) << c.name;
        tweenTime(0.5f);
        eng::Vec3 p = g->transform.position();
        EXPECT_FLOAT_EQ(p.x, c.end.x) << c.name;
        EXPECT_FLOAT_EQ(p.y, c.end.y) << c.name;
        EXPECT_FLOAT_EQ(p.z, c.end.z) << c.name;
    }
}

// Something else moving the other axes while a one-axis tween runs (a finger
// dragging a bobbing box, a parent's move) keeps its moves: the tween writes
// its own axis only.
TEST_F(TweenAxes, OneAxisTweensWriteOnlyTheirOwnAxis) {
    struct Case {
        const char* name;
        eng::TweenRef (eng::TweenManager::*kind)(eng::SceneObject&, float, float);
        int axis;
        bool local;
    };
    const Case cases[] = {{"moveX", &eng::TweenManager::moveX, 0, false},
                          {"moveY", &eng::TweenManager::moveY, 1, false},
                          {"localMoveY", &eng::TweenManager::localMoveY, 1, true}};
    for (const Case& c : cases) {
        eng::SceneObject* parent = object({0.5f, -1, 0});
        eng::SceneObject* g = object({4, 2, 0.5f}, parent);
        (engine().tweens().*c.kind)(*g, -1.5f, 1).setEase(eng::Ease::Linear);
        started();
        eng::Vec3 moved{};
        for (int frame = 0; frame < 60; ++frame) {
            eng::Vec3 p = c.local ? g->transform.localPosition : g->transform.position();
            for (int other = 0; other < 3; ++other)
                if (other != c.axis) (&p.x)[other] += 0.05f;
            if (c.local) g->transform.localPosition = p;
            else g->transform.setPosition(p);
            moved = p;
            step();
        }
        eng::Vec3 p = c.local ? g->transform.localPosition : g->transform.position();
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR((&p.x)[a], a == c.axis ? -1.5f : (&moved.x)[a], 1e-4) << c.name << " axis " << a;
    }
}

TEST_F(TweenAxes, LocalYMovesInTheParentsSpace) {
    eng::SceneObject* parent = object({3, -0.25f, 0});
    eng::SceneObject* child = object({0, -0.707f, 0}, parent);
    engine().tweens().localMoveY(*child, -1.4f, 0.5f).setEase(eng::Ease::Linear);
    started();
    tweenTime(0.25f);
    EXPECT_NEAR(child->transform.localPosition.y, (-0.707f - 1.4f) / 2, 0.02f);
    tweenTime(0.25f);
    EXPECT_FLOAT_EQ(child->transform.localPosition.y, -1.4f);
    EXPECT_FLOAT_EQ(child->transform.position().y, -1.65f);
    EXPECT_FLOAT_EQ(child->transform.position().x, 3);
}

// A box dropped from y 4.5 to -1.29 with the bounce: below the start at once,
// at the floor at the first landing, back up after it, and at rest at the end.
TEST_F(TweenAxes, BounceFallReachesTheFloorFirstAtALandingPoint) {
    eng::SceneObject* g = object({1, 4.5f, 0});
    bool done = false;
    engine().tweens().moveY(*g, -1.29f, 1).setEase(eng::Ease::OutBounce).onComplete([&] { done = true; });
    started();
    tweenTime(22.f / 60.f);  // just past 1/2.75 s
    EXPECT_NEAR(g->transform.position().y, -1.29f, 0.1f);
    tweenTime(10.f / 60.f);
    EXPECT_GT(g->transform.position().y, -1.0f) << "bounced up again";
    EXPECT_FALSE(done);
    tweenTime(28.f / 60.f);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(g->transform.position().y, -1.29f);
}

TEST_F(TweenAxes, ScaleReachesItsTargetOverItsDuration) {
    eng::SceneObject* g = object({0, 0, 0});
    bool done = false;
    engine().tweens().scale(*g, {0.3f, 0.3f, 1}, 0.3f).setEase(eng::Ease::Linear).onComplete([&] { done = true; });
    started();
    tweenTime(0.15f);
    EXPECT_NEAR(g->transform.localScale.x, 0.65f, 0.02f);
    EXPECT_FLOAT_EQ(g->transform.localScale.z, 1);
    tweenTime(0.15f);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(g->transform.localScale.x, 0.3f);
    EXPECT_FLOAT_EQ(g->transform.localScale.y, 0.3f);
}

// One jump of height 2 over 0.5 s: at its middle it is 2 above the straight
// line, it ends exactly on the target, and the target is read when it starts.
TEST_F(TweenAxes, JumpRisesByItsHeightAndLandsOnTheTarget) {
    eng::SceneObject* g = object({-1, -2.3f, 0});
    engine().tweens().jump(*g, {3, -1.8f, 0}, 2, 1, 0.5f).setEase(eng::Ease::Linear);
    started();
    tweenTime(0.25f);
    eng::Vec3 mid = g->transform.position();
    EXPECT_NEAR(mid.x, 1, 0.05f);
    EXPECT_NEAR(mid.y, (-2.3f - 1.8f) / 2 + 2, 0.05f);
    tweenTime(0.25f);
    EXPECT_FLOAT_EQ(g->transform.position().x, 3);
    EXPECT_FLOAT_EQ(g->transform.position().y, -1.8f);
}

TEST_F(TweenAxes, TwoJumpsComeDownBetweenThem) {
    eng::SceneObject* g = object({0, 0, 0});
    engine().tweens().jump(*g, {4, 0, 0}, 1, 2, 1).setEase(eng::Ease::Linear);
    started();
    tweenTime(0.25f);
    EXPECT_NEAR(g->transform.position().y, 1, 0.05f);
    tweenTime(0.25f);
    EXPECT_NEAR(g->transform.position().y, 0, 0.05f);
    tweenTime(0.25f);
    EXPECT_NEAR(g->transform.position().y, 1, 0.05f);
}

// The box's bob: up 0.2 in 0.5 s, down again in 0.5 s, for ever; a pause
// freezes it where it is and a resume goes on from there.
TEST_F(TweenAxes, EndlessYoyoGoesBackAndForthAndPausesByTarget) {
    eng::SceneObject* g = object({1, -1.29f, 0});
    bool done = false;
    engine().tweens().moveY(*g, -1.09f, 0.5f).setEase(eng::Ease::Linear).setLoops(-1, eng::LoopType::Yoyo)
        .onComplete([&] { done = true; });
    started();
    for (int cycle = 0; cycle < 6; ++cycle) {
        tweenTime(0.5f);
        EXPECT_NEAR(g->transform.position().y, cycle % 2 == 0 ? -1.09f : -1.29f, 1e-3) << "cycle " << cycle;
    }
    tweenTime(0.25f);
    float y = g->transform.position().y;
    EXPECT_NEAR(y, -1.19f, 0.01f);
    EXPECT_EQ(engine().tweens().pause(*g), 1);
    tweenTime(2);
    EXPECT_FLOAT_EQ(g->transform.position().y, y);
    EXPECT_EQ(engine().tweens().resume(*g), 1);
    tweenTime(0.25f);
    EXPECT_NEAR(g->transform.position().y, -1.09f, 0.01f);
    EXPECT_FALSE(done);
    EXPECT_EQ(engine().tweens().count(*g), 1);
}

}  // namespace
