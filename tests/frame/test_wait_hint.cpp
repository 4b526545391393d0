// The hand that shows the next action once the player has waited about 3 s:
// on the lit button a stage waits for, gone at the press, back only after
// another wait; never while a finger is down.
#include "FrameTest.h"
#include "Shared.h"

#include "frame/HintHand.h"
#include "frame/WaitHint.h"

namespace pizza::test {
namespace {

class WaitHintTest : public FrameTest {
protected:
    WaitHint* hint() const { return first<WaitHint>(); }
};

TEST_F(WaitHintTest, AfterAWaitTheHandShowsTheLitButton) {
    struct Case {
        const char* stage;
        const char* button;  // the first thing to press
    };
    for (Case c : {Case{"3.Cooking", "IngredientButton0"}, Case{"5.Topping", "SelectionButton7"}, Case{"9.Cleaning", "SpongeBtn"}}) {
        SCOPED_TRACE(c.stage);
        runState().game.OrderNumber = 1;
        load(c.stage);
        ASSERT_NE(hint(), nullptr);
        run(2.7f);
        EXPECT_FALSE(hint()->showing()) << "not before the wait";
        run(0.6f);
        ASSERT_TRUE(hint()->showing());
        ASSERT_NE(hint()->target(), nullptr);
        EXPECT_EQ(hint()->target()->name(), c.button);
        EXPECT_FLOAT_EQ(get<eng::Image>("WaitHint/Hand")->color.a, 1);

        // A finger down on the way is the player at work: the hand goes, and the wait starts again.
        pressWorld({-8, 3, 0});
        step();
        EXPECT_FALSE(hint()->showing());
        releaseWorld({-8, 3, 0});
        run(2.5f);
        EXPECT_FALSE(hint()->showing());
        run(0.8f);
        EXPECT_TRUE(hint()->showing());

        // The press it showed is progress: the hand goes until the next wait is over.
        tapUi(std::string(c.button));
        step();
        EXPECT_FALSE(hint()->showing());
        run(2.5f);
        EXPECT_FALSE(hint()->showing());
    }
}

// Every stage, left alone for a while, shows the next action by a hand: its
// own hint, or the hand that comes after the wait.
TEST_F(WaitHintTest, EveryStageLeftAloneShowsAHand) {
    for (const char* stage : {"9.Cleaning", "2.CashierScene", "3.Cooking", "4.Slicing", "5.Topping", "6.Baking", "8.Packing",
                              "7.Spinwheel"}) {
        SCOPED_TRACE(stage);
        runState().game.OrderNumber = 1;
        runState().game.GeneratedOrder = 1;
        load(stage);
        bool seen = false;
        for (int i = 0; i < 60 * 6 && !seen; ++i) {
            step();
            seen = hint() && hint()->showing();
            for (HintHand* h : world().all<HintHand>()) seen = seen || h->shown();
            // The customer at the counter points at the order with a hand of its own.
            if (std::string(stage) == "2.CashierScene") seen = seen || find("Indicator") != nullptr;
        }
        EXPECT_TRUE(seen) << "no hand shows what to do";
    }
}

}  // namespace
}  // namespace pizza::test
