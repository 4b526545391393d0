// The box at the hand-over: it drops in and bobs, it is dragged, it is
// handed over the moment it is inside the open rectangle at the customer, and
// it shrinks into the customer's hands before the payment starts.
#include "CashierFixture.h"

#include <algorithm>

#include "tween/Tween.h"

namespace pizza::test {
namespace {

class HandOverTest : public CashierTest {
protected:
    void SetUp() override {
        CashierTest::SetUp();
        enterHandOver(0, 2, 2);
    }
    // Puts the box exactly on `to` by a drag step. The box is set there and
    // pressed on that point, and the finger's first step is on the same point:
    // the grab offset then brings the box back exactly onto `to`, and it is
    // that step's drop test that decides.
    eng::Vec3 dragStepExactlyAt(eng::Vec3 to) {
        box()->transform.setPosition(to);
        eng::Vec2 s = screenOf(to);
        press(s);
        moveTo(s);
        return boxPos();
    }
};

TEST_F(HandOverTest, BoxFallsForOneSecondThenBobs) {
    EXPECT_GT(boxPos().y, 3.4f + 0.4f) << "starts above the screen";
    EXPECT_EQ(box()->getComponent<CashierDrag>(), nullptr);
    // The bounce: it first touches the counter at 1/2.75 s, then jumps up again.
    float lowest = 10;
    for (int i = 0; i < 27; ++i) {
        step();
        lowest = std::min(lowest, boxPos().y);
    }
    EXPECT_NEAR(lowest, -1.29f, 0.05f);
    run(0.1f);
    EXPECT_GT(boxPos().y, -0.5f) << "bounced up again";
    EXPECT_EQ(box()->getComponent<CashierDrag>(), nullptr) << "not draggable while it falls";
    shot("cashier_box_arriving");
    run(0.45f);
    ASSERT_NE(box()->getComponent<CashierDrag>(), nullptr);
    EXPECT_NEAR(boxPos().y, -1.29f + 0.1f, 0.1f + 1e-3) << "landed, and bobbing";
    float low = 10, high = -10;
    for (int i = 0; i < 120; ++i) {
        step();
        low = std::min(low, boxPos().y);
        high = std::max(high, boxPos().y);
    }
    EXPECT_NEAR(low, -1.29f, 0.03f);
    EXPECT_NEAR(high, -1.09f, 0.03f);
    EXPECT_EQ(count("box_drop"), 1);
}

// A press on the falling box only knocks "not yet".
TEST_F(HandOverTest, PressWhileFallingDoesNothing) {
    run(0.45f);
    eng::Vec3 at = boxPos();
    pressWorld(at);
    for (int i = 0; i < 10; ++i) moveWorld({kCounterX, 0.4f, 0});
    releaseWorld({kCounterX, 0.4f, 0});
    EXPECT_EQ(count("buttonClick"), 0);
    EXPECT_EQ(count("not_yet"), 1);
    run(1);
    EXPECT_NEAR(boxPos().y, -1.29f, 0.25f);
    EXPECT_TRUE(priceText().empty());
}

// A finger that went down on the falling box is not the box's: when the box
// lands under it, it neither follows the finger into the drop zone nor glides
// anywhere on the release; a fresh press then drags it as usual.
TEST_F(HandOverTest, AFingerDownBeforeTheLandingDoesNotDragTheBox) {
    run(0.45f);
    pressWorld(boxPos());
    run(0.7f);
    ASSERT_NE(box()->getComponent<CashierDrag>(), nullptr) << "landed under the finger";
    float restX = boxPos().x;
    for (int i = 0; i < 20; ++i) moveWorld({-1.5f, 0.4f, 0});
    EXPECT_NE(box()->getComponent<CashierDrag>(), nullptr) << "not handed over";
    EXPECT_NEAR(boxPos().x, restX, 1e-4);
    releaseWorld({-1.5f, 0.4f, 0});
    run(1);
    EXPECT_NEAR(boxPos().x, restX, 1e-4);
    EXPECT_NEAR(boxPos().y, -1.19f, 0.1f + 1e-3) << "bobbing on the counter";
    dragBoxTo({-1.5f, 0.4f, 0}, false);
    EXPECT_EQ(box()->getComponent<CashierDrag>(), nullptr) << "handed over";
}

// The drop zone is the open rectangle -2.3 < x < -0.773, -0.41 < y < 1.375.
TEST_F(HandOverTest, DropRectangleBordersAreOutside) {
    struct Case { eng::Vec3 at; bool handsOver; };
    const Case cases[] = {
        {{-2.3f, 0.5f, 0}, false},   {{-0.773f, 0.5f, 0}, false}, {{-1.5f, -0.41f, 0}, false},
        {{-1.5f, 1.375f, 0}, false}, {{-2.29f, 0.5f, 0}, true},   {{-0.783f, 0.5f, 0}, true},
        {{-1.5f, -0.40f, 0}, true},  {{-1.5f, 1.365f, 0}, true},  {{-2.3f, -0.41f, 0}, false},
        {{-2.31f, 0.5f, 0}, false},  {{-1.5f, 1.385f, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
        GameManager::startNewRun();
        enterHandOver(0, 2, 2);
        waitForBox();
        eng::Vec3 p = dragStepExactlyAt(c.at);
        ASSERT_EQ(p.x, c.at.x);
        ASSERT_EQ(p.y, c.at.y);
        EXPECT_EQ(box()->getComponent<CashierDrag>() == nullptr, c.handsOver);
        EXPECT_EQ(box()->getComponent<eng::BoxCollider>() == nullptr, c.handsOver);
    }
}

// Handed over without waiting for the release: the drag and its collider are
// gone at once, the box is back on the scene's layer, and no return follows.
TEST_F(HandOverTest, BoxInTheRectangleIsHandedOverAtOnce) {
    waitForBox();
    dragBoxTo({-1.5f, 0.4f, 0}, false);
    EXPECT_EQ(box()->getComponent<CashierDrag>(), nullptr);
    EXPECT_EQ(box()->getComponent<eng::BoxCollider>(), nullptr);
    EXPECT_EQ(box()->getComponent<eng::SpriteRenderer>()->sortingLayer, "Default");
    releaseWorld({3, 2, 0});
    run(0.3f);
    eng::Vec3 p = boxPos();
    EXPECT_NEAR(p.x, -1.512f, 1e-3);
    EXPECT_LT(p.y, -0.057f + 0.01f);
    EXPECT_EQ(engine().tweens().pausedCount(*box()), 1) << "the bob stays paused";
}

TEST_F(HandOverTest, HandOverShrinksTheBoxThenSettlesThenPays) {
    waitForBox();
    int order = box()->getComponent<eng::SpriteRenderer>()->sortingOrder;
    dragBoxTo({-1.5f, 0.4f, 0}, false);
    run(0.15f);
    EXPECT_GT(box()->transform.localScale.x, 0.3f);
    EXPECT_LT(box()->transform.localScale.x, 1.f);
    run(0.17f);
    EXPECT_NEAR(box()->transform.localScale.x, 0.3f, 1e-4);
    EXPECT_NEAR(box()->transform.localScale.y, 0.3f, 1e-4);
    EXPECT_FLOAT_EQ(box()->transform.localScale.z, 1);
    EXPECT_NEAR(boxPos().x, -1.512f, 1e-4);
    EXPECT_EQ(box()->getComponent<eng::SpriteRenderer>()->sortingOrder, order - 10);
    EXPECT_TRUE(priceText().empty()) << "the price waits for the box to settle";
    run(0.2f);
    EXPECT_NEAR(boxPos().y, -0.995f, 1e-4);
    EXPECT_FALSE(priceText().empty());
    EXPECT_FALSE(notes().empty());
}

// Let go outside the rectangle: the box glides back at 1 unit a second and bobs
// again (a press on it on its way knocks "not yet").
TEST_F(HandOverTest, ReleaseOutsideSendsTheBoxBackAtOneUnitPerSecond) {
    waitForBox();
    eng::Vec3 home = boxPos();
    eng::Vec3 away{home.x + 3, home.y, 0};
    dragBoxTo(away);
    ASSERT_NEAR(boxPos().x, away.x, 0.02f);
    EXPECT_EQ(box()->getComponent<eng::SpriteRenderer>()->sortingLayer, "DragLayer");
    pressWorld(boxPos());
    EXPECT_EQ(count("buttonClick"), 1) << "no second grab on the way back";
    EXPECT_EQ(count("not_yet"), 1) << "only a knock";
    release(screenOf(boxPos()));
    // 3 units at 1 unit a second, with the library's default ease: three
    // quarters of the way at half time.
    run(1.5f);
    EXPECT_NEAR(boxPos().x, home.x + 3 * 0.25f, 0.06f);
    run(1.4f);
    EXPECT_GT(boxPos().x, home.x + 1e-4) << "still on its way at 2.9 s";
    EXPECT_EQ(box()->getComponent<eng::SpriteRenderer>()->sortingLayer, "DragLayer");
    run(0.15f);
    EXPECT_NEAR(boxPos().x, home.x, 1e-4);
    EXPECT_EQ(box()->getComponent<eng::SpriteRenderer>()->sortingLayer, "Default");
    EXPECT_EQ(engine().tweens().pausedCount(*box()), 0) << "the bob goes on";
    float y0 = boxPos().y;
    run(0.25f);
    EXPECT_NE(boxPos().y, y0);
    EXPECT_TRUE(priceText().empty());
}

}  // namespace
}  // namespace pizza::test
