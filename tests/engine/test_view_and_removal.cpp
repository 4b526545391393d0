// A camera with an aspect of its own fits that view whole into any screen
// without stretching; objects removed after a delay go at that time and not
// before; a trail keeps only its recent places.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "render/Sprites.h"
#include "render/Trail.h"

namespace enginetest {
namespace {

class ViewFit : public EngineTest {};

TEST_F(ViewFit, AnAspectsViewIsAlwaysWhollyInSightAndNeverStretched) {
    struct Case {
        int w, h;
        float visibleW, visibleH;  // world units on the whole screen
    };
    // Half-height 3 and aspect 1.5: the view is 9 x 6.
    for (Case c : {Case{960, 720, 9, 6.75f}, Case{1080, 720, 9, 6}, Case{1280, 720, 10.667f, 6},
                   Case{1680, 720, 14, 6}}) {
        screenWidth = c.w;
        screenHeight = c.h;
        startProgram();
        eng::SceneObject* go = make("Cam");
        go->tag = "MainCamera";
        go->transform.localPosition = {1, 2, -10};
        auto* cam = go->addComponent<eng::Camera>();
        cam->orthographicSize = 3;
        cam->aspect = 1.5f;
        std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
        EXPECT_NEAR(cam->viewSize().x, c.visibleW, 1e-3) << at;
        EXPECT_NEAR(cam->viewSize().y, c.visibleH, 1e-3) << at;
        EXPECT_EQ(cam->fittedView(), (eng::Vec2{9, 6})) << at;
        // The view's corners are on screen, the same number of pixels per unit both ways.
        eng::Vec2 lo = cam->worldToScreen({1 - 4.5f, 2 - 3, 0}), hi = cam->worldToScreen({1 + 4.5f, 2 + 3, 0});
        EXPECT_GE(lo.x, -0.01f) << at;
        EXPECT_LE(hi.x, float(c.w) + 0.01f) << at;
        EXPECT_LE(lo.y, float(c.h) + 0.01f) << at;
        EXPECT_GE(hi.y, -0.01f) << at;
        EXPECT_NEAR((hi.x - lo.x) / 9, (lo.y - hi.y) / 6, 1e-3) << at;
        eng::Vec3 back = cam->screenToWorld(cam->worldToScreen({3, -1, 0}));
        EXPECT_NEAR(back.x, 3, 1e-4) << at;
        EXPECT_NEAR(back.y, -1, 1e-4) << at;
    }
}

class TimedRemoval : public EngineTest {};

TEST_F(TimedRemoval, GoesAtItsTimeAndToleratesAnEarlierDestroy) {
    eng::SceneObject* later = make("Later");
    eng::SceneObject* early = make("Early");
    eng::SceneObject* gone = make("GoneFirst");
    eng::Handle<eng::SceneObject> hLater(later), hEarly(early), hGone(gone);
    world().destroy(later, 1.0f);
    world().destroy(early, 0.5f);
    world().destroy(gone, 0.5f);
    world().destroy(gone);  // at the end of this frame
    step();
    EXPECT_FALSE(hGone);
    step(28);  // 29/60 s
    EXPECT_TRUE(hEarly);
    step(2);   // 31/60 s
    EXPECT_FALSE(hEarly);
    EXPECT_TRUE(hLater);
    step(30);
    EXPECT_FALSE(hLater);
}

class Trails : public EngineTest {};

TEST_F(Trails, KeepOnlyTheirRecentPlaces) {
    eng::SceneObject* go = make("Tip");
    auto* trail = go->addComponent<eng::TrailRenderer>();
    trail->time = 0.1f;
    trail->minVertexDistance = 0.05f;
    for (int i = 1; i <= 12; ++i) {  // 0.2 s at six units a second
        go->transform.localPosition = {float(i) * 0.1f, 0, 0};
        step();
    }
    // About 0.1 s of places, each a tenth apart, the newest where the object is.
    ASSERT_GE(trail->points().size(), 5u);
    EXPECT_LE(trail->points().size(), 8u);
    EXPECT_EQ(trail->points().back().pos, (eng::Vec2{1.2f, 0}));
    go->transform.localPosition = {1.21f, 0, 0};  // closer than minVertexDistance
    step();
    EXPECT_EQ(trail->points().back().pos, (eng::Vec2{1.2f, 0}));
    step(12);  // standing still: the whole trail fades
    EXPECT_TRUE(trail->points().empty());
}

}  // namespace
}  // namespace enginetest
