// A customer at the counter: walking in, the order on show, the one tap that
// takes it, and the customer who comes back for the box.
#include "CashierFixture.h"
#include "Shared.h"

#include <algorithm>
#include <set>

#include "frame/LoadingScene.h"

namespace pizza::test {
namespace {

// These tests enter the counter scene, let it run for set times and compare the customer, the
// bubble and the game state with what the walk-in, the order and the tap should leave. A new
// customer needs more than the one-second walk before an order can be read or tapped. The tap sets
// afterCooking, and with that set the next load of the scene is a hand-over. The game state
// outlives a scene load, so loops that enter the scene repeatedly start a new run each time.
class CustomerTest : public CashierTest {};

TEST_F(CustomerTest, NewCustomerWalksInForOneSecondThenOrders) {
    enterNewOrder();
    GameManager& gm = runState().game;
    ASSERT_GE(gm.CharacterNumber, 0);
    ASSERT_LT(gm.CharacterNumber, 4);
    EXPECT_EQ(customer()->name(), "Customer" + std::to_string(gm.CharacterNumber + 1));
    EXPECT_FALSE(bubble()->activeSelf());
    EXPECT_FALSE(customer()->find("Indicator")->activeSelf());
    EXPECT_TRUE(customer()->find("Happy")->activeSelf());
    EXPECT_FALSE(customer()->find("Sad")->activeSelf());
    float y = customer()->transform.position().y;

    run(0.5f);
    EXPECT_NEAR(customer()->transform.position().x, (-9.5f + kCounterX) / 2, 0.2f) << "walks at an even pace";
    EXPECT_FALSE(controller()->orderShown());
    run(0.55f);
    EXPECT_FLOAT_EQ(customer()->transform.position().x, kCounterX);
    EXPECT_FLOAT_EQ(customer()->transform.position().y, y);

    int order = gm.OrderNumber;
    ASSERT_GE(order, 0);
    ASSERT_LT(order, 4);
    EXPECT_TRUE(bubble()->activeSelf());
    EXPECT_TRUE(find(customer()->name() + "/Indicator") != nullptr);
    ASSERT_EQ(bubble()->childCount(), 8u);
    for (int k = 0; k < 8; ++k) {
        eng::SceneObject* child = bubble()->child(size_t(k));
        bool shown = k == order || k == order + 4;
        EXPECT_EQ(child->activeSelf(), shown) << "bubble child " << k;
        if (k >= 4) {
            EXPECT_EQ(child->getComponent<eng::BoxCollider2D>()->enabled(), shown) << "tap target " << k;
        }
    }
    EXPECT_FALSE(gm.afterCooking);
}

// Any template may order any shape: over a few runs every shape and several customers turn up.
TEST_F(CustomerTest, OrderIsDrawnApartFromTheCustomer) {
    std::set<int> orders, customers;
    for (uint64_t s = 1; s <= 24; ++s) {
        engine().random().reseed(s);
        GameManager::startNewRun();
        enterNewOrder();
        run(1.1f);
        orders.insert(runState().game.OrderNumber);
        customers.insert(runState().game.CharacterNumber);
    }
    EXPECT_EQ(orders.size(), 4u);
    EXPECT_GE(customers.size(), 3u);
}

// Taps that must not take the order: the hint stays, nothing is set, the curtain stays open.
TEST_F(CustomerTest, TapBeforeArrivalOrOffTheTargetDoesNothing) {
    enterNewOrder();
    eng::Vec3 target = orderTargetAtCounter();
    tapWorld(target);  // the customer is still walking in
    run(1.1f);
    ASSERT_TRUE(controller()->orderShown());
    eng::Bounds b = bubble()->child(size_t(runState().game.OrderNumber + 4))->getComponent<eng::BoxCollider2D>()->bounds();
    const eng::Vec3 misses[] = {{b.min.x - 0.05f, b.center().y, 0}, {b.max.x + 0.05f, b.center().y, 0},
                                {b.center().x, b.min.y - 0.05f, 0}, {b.center().x, b.max.y + 0.05f, 0},
                                {kCounterX, 0, 0},                 {3, -1, 0}};
    for (eng::Vec3 m : misses) tapWorld(m);
    run(1.5f);
    EXPECT_FALSE(runState().game.afterCooking);
    EXPECT_TRUE(find(customer()->name() + "/Indicator") != nullptr);
    EXPECT_FALSE(curtainClosing());
    EXPECT_EQ(count("buttonClick"), 0);
    EXPECT_EQ(lastLoaded(), "2.CashierScene");
}

TEST_F(CustomerTest, TapOnTheOrderTakesItOnceAndGoesToTheKitchen) {
    enterNewOrder();
    run(1.1f);
    eng::Vec3 target = orderTarget();
    tapWorld(target);
    EXPECT_TRUE(runState().game.afterCooking);
    EXPECT_FALSE(customer()->find("Indicator")->activeSelf());
    EXPECT_TRUE(curtainClosing());
    EXPECT_EQ(count("buttonClick"), 1);
    EXPECT_FALSE(controller()->orderShown()) << "the target's collider is off";
    tapWorld(target);
    EXPECT_EQ(count("buttonClick"), 1) << "a second tap does nothing";

    run(1.0f);
    EXPECT_EQ(currentScene(), "2.CashierScene") << "the scene waits 1.2 s for the curtain";
    run(0.25f);
    EXPECT_EQ(currentScene(), "LoadingScene");
    EXPECT_EQ(runState().loading.level, 2);
    auto& h = engine().scenes().history();
    EXPECT_EQ(std::count(h.begin(), h.end(), "LoadingScene"), 1) << "one load for two taps";
}

// Back for the box: the customer who ordered stands at the counter at once, with no order on show.
TEST_F(CustomerTest, HandOverBringsBackTheSameCustomerWithoutAnOrder) {
    for (int who = 0; who < 4; ++who) {
        SCOPED_TRACE("customer " + std::to_string(who));
        GameManager::startNewRun();
        enterHandOver(who, 1, 1);
        EXPECT_EQ(customer()->name(), "Customer" + std::to_string(who + 1));
        EXPECT_FLOAT_EQ(customer()->transform.position().x, kCounterX);
        EXPECT_FLOAT_EQ(customer()->transform.position().z, 0);
        EXPECT_EQ(runState().game.CharacterNumber, who);
        tapWorld(orderTargetAtCounter());
        run(1.5f);
        EXPECT_FALSE(bubble()->activeSelf());
        EXPECT_FALSE(controller()->orderShown());
        EXPECT_FALSE(curtainClosing());
        EXPECT_EQ(currentScene(), "2.CashierScene");
        EXPECT_EQ(runState().game.OrderNumber, 1) << "no new order is drawn";
    }
}

// Home to the menu between order and hand-over: the game state keeps the customer.
TEST_F(CustomerTest, CustomerNumberSurvivesAVisitToTheMenu) {
    enterNewOrder();
    run(1.1f);
    int who = runState().game.CharacterNumber;
    tapWorld(orderTarget());
    run(1.3f);
    load("1.MainMenu");
    run(0.5f);
    load("2.CashierScene");
    step();
    EXPECT_EQ(customer()->name(), "Customer" + std::to_string(who + 1));
    EXPECT_FLOAT_EQ(customer()->transform.position().x, kCounterX);
}

}  // namespace
}  // namespace pizza::test
