// The press test on a sprite: the pointer, turned into a world point by the
// main camera at z = 0, inside a 2D box collider's bounds. The bounds follow
// the object's position, scale and offset; a disabled collider or a hidden
// object has none.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "physics/Physics.h"
#include "render/Sprites.h"

namespace {

class PressTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::SceneObject* cam = world().createObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform.localPosition = {0, 0, -10};
        cam->addComponent<eng::Camera>();
        note = world().createObject("Note");
        note->transform.localPosition = {-1, -2.3f, 0};
        collider = note->addComponent<eng::BoxCollider2D>();
        collider->size = {1.8f, 0.9f};
        step();
    }
    // Moves the pointer over a world point, as a finger would, for one frame.
    void moveWorld(eng::Vec3 w) {
        eng::InputEvent e;
        e.kind = eng::InputEvent::Kind::PointerMove;
        e.pos = eng::Camera::main()->worldToScreen(w);
        platform().push(e);
        step();
    }
    bool pressedAt(eng::Vec3 w) {
        moveWorld(w);
        return eng::pointerOver(*collider);
    }
    eng::SceneObject* note = nullptr;
    eng::BoxCollider2D* collider = nullptr;
};

TEST_F(PressTest, PointerWorldPointIsUnderTheFingerAtZeroDepth) {
    moveWorld({2.5f, 1.25f, 0});
    eng::Vec3 p = eng::pointerWorldPoint();
    EXPECT_NEAR(p.x, 2.5f, 0.01f);
    EXPECT_NEAR(p.y, 1.25f, 0.01f);
    EXPECT_EQ(p.z, 0);
}

TEST_F(PressTest, InsideAndOutsideTheBounds) {
    struct Case { eng::Vec3 at; bool inside; };
    const Case cases[] = {{{-1, -2.3f, 0}, true},      {{-1.85f, -2.3f, 0}, true}, {{-0.15f, -1.9f, 0}, true},
                          {{-1.95f, -2.3f, 0}, false}, {{-1, -1.8f, 0}, false},    {{0.1f, -2.3f, 0}, false}};
    for (const Case& c : cases) EXPECT_EQ(pressedAt(c.at), c.inside) << c.at.x << "," << c.at.y;
}

TEST_F(PressTest, BoundsFollowOffsetAndScale) {
    collider->offset = {0, 0.2f};
    note->transform.localScale = {0.5f, 0.5f, 1};
    eng::Bounds b = collider->bounds();
    EXPECT_NEAR(b.min.x, -1.45f, 1e-4);
    EXPECT_NEAR(b.max.x, -0.55f, 1e-4);
    EXPECT_NEAR(b.min.y, -2.3f + 0.1f - 0.225f, 1e-4);
    EXPECT_NEAR(b.max.y, -2.3f + 0.1f + 0.225f, 1e-4);
    EXPECT_FALSE(pressedAt({-1.6f, -2.3f, 0}));
    EXPECT_TRUE(pressedAt({-0.6f, -2.0f, 0}));
}

TEST_F(PressTest, DisabledColliderOrHiddenObjectIsNeverPressed) {
    ASSERT_TRUE(pressedAt({-1, -2.3f, 0}));
    collider->setEnabled(false);
    EXPECT_TRUE(collider->bounds().empty);
    EXPECT_FALSE(pressedAt({-1, -2.3f, 0}));
    collider->setEnabled(true);
    note->setActive(false);
    EXPECT_FALSE(pressedAt({-1, -2.3f, 0}));
}

// The point is taken at z = 0: an object standing at another depth is not hit.
TEST_F(PressTest, ObjectAwayFromZeroDepthIsNotPressed) {
    note->transform.localPosition.z = 1;
    EXPECT_FALSE(pressedAt({-1, -2.3f, 0}));
}

}  // namespace
