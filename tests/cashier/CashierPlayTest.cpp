// The built-in player at the counter: a new order is taken; a hand-over is
// played to the end (box to the customer, every note tapped), for the right
// and the wrong shape, and the next customer's order is taken too.
#include "CashierFixture.h"
#include "Shared.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "frame/LoadingScene.h"
#include "play/AutoPlayer.h"

namespace pizza::test {
namespace {

class CashierPlayTest : public CashierTest {
protected:
    void startPlayer() {
        AutoPlayerOptions o;
        o.seed = 3;
        if (const char* dir = std::getenv("PIZZA_CASHIER_SHOTS"); dir && *dir) {
            o.screenshotDir = dir;
            o.setDrawing = [this](bool on) { platform().setDrawing(on); };
        }
        player = std::make_unique<AutoPlayer>(engine(), o);
    }
    bool loadingRequested() {
        auto& h = engine().scenes().history();
        return std::find(h.begin(), h.end(), "LoadingScene") != h.end();
    }
    std::unique_ptr<AutoPlayer> player;
};

TEST_F(CashierPlayTest, NewOrderIsTaken) {
    enterNewOrder();
    startPlayer();
    ASSERT_TRUE(runUntil([&] { return loadingRequested(); }, 8));
    EXPECT_TRUE(runState().game.afterCooking);
    EXPECT_EQ(runState().loading.level, 2);
}

TEST_F(CashierPlayTest, HandOverWithTheRightShapeIsPlayedToTheNextOrder) {
    enterHandOver(0, 3, 3);
    startPlayer();
    ASSERT_TRUE(runUntil([&] { return loadingRequested(); }, 25)) << "stuck in " << currentScene();
    EXPECT_EQ(runState().stats.ordersPaid, 1);
    EXPECT_TRUE(runState().game.afterCooking) << "the next order was taken";
}

TEST_F(CashierPlayTest, HandOverWithTheWrongShapeIsPlayedToTheNextOrder) {
    enterHandOver(2, 3, 1);
    startPlayer();
    ASSERT_TRUE(runUntil([&] { return loadingRequested(); }, 25)) << "stuck in " << currentScene();
    EXPECT_EQ(runState().stats.ordersPaid, 1);
    EXPECT_TRUE(runState().game.afterCooking) << "the next order was taken";
}

}  // namespace
}  // namespace pizza::test
