// "Leave this pizza?" in every stage: the home button and the back key ask
// first, the stage holds still while asked, No (or the back key) goes back to
// the pizza, Yes goes home. The counter waiting for its next order goes home
// at once: nothing is lost there.
#include "FrameTest.h"
#include "Shared.h"

#include "frame/HomeBtn.h"
#include "frame/LeaveQuestion.h"
#include "frame/LeaveStage.h"

namespace pizza::test {
namespace {

class LeaveQuestionTest : public FrameTest {
protected:
    // A stage in the middle of an order, its curtain open.
    void enter(const std::string& stage) {
        GameManager& gm = runState().game;
        gm.afterCooking = true;
        gm.OrderNumber = 1;
        gm.GeneratedOrder = 1;
        load(stage);
        run(1.3f);
    }
    std::string homeButton() const {
        HomeBtn* home = first<HomeBtn>();
        return home ? home->sceneObject().name() : "<no home button>";
    }
    bool asked() const { return find("LeaveQuestion/Panel") != nullptr; }
};

const char* const kStages[] = {"9.Cleaning", "2.CashierScene", "3.Cooking", "4.Slicing",
                               "5.Topping",  "6.Baking",       "8.Packing", "7.Spinwheel"};

TEST_F(LeaveQuestionTest, EveryStageAsksAndHoldsStillUntilAnswered) {
    for (const char* stage : kStages) {
        SCOPED_TRACE(stage);
        enter(stage);
        std::string home = homeButton();

        // The home button asks; nothing moves while the question is up.
        tapUi(home);
        ASSERT_TRUE(asked());
        float asking = time();
        run(2);
        EXPECT_FLOAT_EQ(time(), asking) << "the stage holds still";
        EXPECT_EQ(currentScene(), stage);
        tapUi(home);  // under the dim: not pressed again
        tapUi("LeaveQuestion/Panel/NoButton");
        step();
        EXPECT_FALSE(asked());
        run(0.5f);
        EXPECT_GT(time(), asking) << "the stage goes on";

        // The back key asks too, and a second back key is a No.
        back();
        ASSERT_TRUE(asked());
        back();
        step();
        EXPECT_FALSE(asked());
        run(1.5f);
        EXPECT_EQ(currentScene(), stage) << "still making the pizza";

        // Yes goes home.
        tapUi(home);
        tapUi("LeaveQuestion/Panel/YesButton");
        EXPECT_FALSE(engine().held());
        ASSERT_TRUE(runUntil([&] { return currentScene() == "1.MainMenu"; }, 2));
    }
}

// The back key asks only while the home button shows (hidden with its object,
// or switched off), and asks again once it is back, once per key.
TEST_F(LeaveQuestionTest, TheBackKeyAsksOnlyWhileTheHomeButtonShows) {
    struct Hide {
        const char* how;
        void (*set)(HomeBtn&, bool shown);
    };
    const Hide hides[] = {
        {"object hidden", [](HomeBtn& h, bool shown) { h.sceneObject().setActive(shown); }},
        {"switched off", [](HomeBtn& h, bool shown) { h.setEnabled(shown); }},
    };
    for (const Hide& hide : hides) {
        SCOPED_TRACE(hide.how);
        enter("6.Baking");
        HomeBtn* home = first<HomeBtn>();
        ASSERT_TRUE(home);
        hide.set(*home, false);
        back();
        step();
        EXPECT_FALSE(asked());
        hide.set(*home, true);
        back();
        step();
        EXPECT_TRUE(asked());
        back();  // a No, not a second question
        step();
        EXPECT_FALSE(asked());
        EXPECT_FALSE(engine().held());
    }
}

// A stage on its way out (its curtain closing) asks nothing: the question would
// stand behind the shut curtain and hold the load back.
TEST_F(LeaveQuestionTest, AStageAlreadyLeavingAsksNothing) {
    for (const char* stage : {"3.Cooking", "6.Baking"}) {
        SCOPED_TRACE(stage);
        enter(stage);
        HomeBtn* home = first<HomeBtn>();
        ASSERT_TRUE(home);
        leaveStage(*home, home->Splash.get(), Destination::straight(scene::Slicing));
        step();
        tapUi(homeButton());
        EXPECT_FALSE(asked()) << "tap";
        back();
        step();
        EXPECT_FALSE(asked()) << "back";
        EXPECT_FALSE(engine().held());
        ASSERT_TRUE(runUntil([&] { return currentScene() == "4.Slicing"; }, 2));
    }
}

TEST_F(LeaveQuestionTest, TheCounterWithNoOrderGoesHomeAtOnce) {
    runState().game.afterCooking = false;
    load("2.CashierScene");
    run(1.3f);
    tapUi(homeButton());
    EXPECT_FALSE(asked());
    ASSERT_TRUE(runUntil([&] { return currentScene() == "1.MainMenu"; }, 2));
}

}  // namespace
}  // namespace pizza::test
