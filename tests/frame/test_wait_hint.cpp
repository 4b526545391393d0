// The hand that shows the next action once the player has waited about 3 s:
// on the lit button a stage waits for, gone at the press, back only after
// another wait; never while a finger is down.
#include <functional>
#include <string>
#include <utility>

#include "FrameTest.h"
#include "Shared.h"

#include "frame/HintHand.h"
#include "frame/WaitHint.h"
#include "physics/Physics.h"
#include "stages/Oven.h"
#include "stages/Packing.h"
#include "stages/SpinWheel.h"

namespace pizza::test {
namespace {

class WaitHintTest : public FrameTest {
protected:
    WaitHint* hint() const { return first<WaitHint>(); }

    // The hand on show: the common one ("wait:" and what it points at), or a
    // stage hint's own (its object's name); empty when no hand shows.
    std::string handShown() const {
        if (hint() && hint()->showing()) return "wait:" + (hint()->target() ? hint()->target()->name() : std::string("?"));
        for (HintHand* h : const_cast<WaitHintTest*>(this)->world().all<HintHand>())
            if (h->shown() && h->showsHand()) return h->sceneObject().name();
        return "";
    }
    // Frame by frame until a hand shows (at most `seconds`): which, and after how long.
    std::pair<std::string, float> firstHand(float seconds) {
        float from = time();
        for (int i = 0; i < int(seconds * 60); ++i) {
            std::string h = handShown();
            if (!h.empty()) return {h, time() - from};
            step();
        }
        return {"", seconds};
    }

    // ---- the steps of the oven, packing and the wheel, reached by a player's input
    Oven& oven() const { return *first<Oven>(); }
    void ovenReady() {
        ASSERT_TRUE(runUntil([&] { return oven().OvenButton->getComponent<eng::BoxCollider>()->enabled(); }, 6));
    }
    void ovenStarted() {
        ovenReady();
        tapWorld(oven().OvenButton->transform.position());
        ASSERT_TRUE(oven().startedCooking());
    }
    void ovenStopped() {
        ovenStarted();
        ASSERT_TRUE(runUntil([&] { return oven().whenCooked(); }, 8));
        step();
        tapWorld(oven().OvenButton->transform.position());
        ASSERT_FALSE(oven().startedCooking());
    }
    void ovenBurnt() {
        ovenStarted();
        ASSERT_TRUE(runUntil([&] { return oven().whenBurned(); }, 14));
    }
    void pizzaInBox() {
        eng::SceneObject* pizza = first<Packing>()->Holder.get();
        ASSERT_NE(pizza, nullptr);
        dragWorld(pizza->transform.position(), Packing::kInBox, 0.4f);
        ASSERT_TRUE(runUntil([&] { return findAny("BoxTop")->getComponent<eng::BoxCollider>()->enabled(); }, 2));
    }
    void boxClosed() {
        pizzaInBox();
        tapWorld(findAny("BoxTop")->getComponent<eng::BoxCollider>()->bounds().center());
        ASSERT_TRUE(findAny("BoxLid")->activeSelf());
    }
    SpinWheel& wheel() const { return *first<SpinWheel>(); }
    void forkThrown() {
        tapUi("Canvas/ThrowBtn");
        ASSERT_TRUE(wheel().throwing());
        ASSERT_TRUE(runUntil([&] { return !wheel().throwing(); }, 1));
    }
    void knobSteered() {
        eng::Vec3 knob = SpinWheel::kJoystickCentre;
        pressWorld(knob);
        moveWorld(knob + eng::Vec3{0.3f, 0.2f, 0});
        ASSERT_TRUE(wheel().dragging());
        releaseWorld(knob + eng::Vec3{0.3f, 0.2f, 0});
    }
    void throwingOver() {
        for (int i = 0; i < SpinWheel::kForks && !wheel().over(); ++i) forkThrown();
        ASSERT_TRUE(wheel().over());
    }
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

// At the oven, the packing table and the wheel, every step the player can
// take shows a hand: the stage's own at once where the step is new, the
// common one (or the wheel's own) once the player has waited about 3 s.
TEST_F(WaitHintTest, EveryStepOfTheOvenPackingAndTheWheelShowsTheNextActionByAHand) {
    struct Case {
        const char* name;
        const char* stage;
        std::function<void()> reach;    // the player's input up to the step
        const char* hand;               // the hand that shows the next action
        bool afterTheWait;              // false: at once
    };
    const Case cases[] = {
        {"oven: in, start it", "6.Baking", [&] { ovenReady(); }, "StartHint", false},
        {"oven: stopped, go on", "6.Baking", [&] { ovenStopped(); }, "wait:NextBtn", true},
        {"oven: burnt, bake again", "6.Baking", [&] { ovenBurnt(); }, "wait:ReplayBtn", true},
        {"packing: drag in", "8.Packing", nullptr, "Indicator", false},
        {"packing: close the lid", "8.Packing", [&] { pizzaInBox(); }, "TappingIndicator", false},
        {"packing: closed, go on", "8.Packing", [&] { boxClosed(); }, "wait:NextBtn", true},
        {"wheel: first fork", "7.Spinwheel", nullptr, "AimHint", false},
        {"wheel: a later fork, not aimed", "7.Spinwheel", [&] { forkThrown(); }, "AimHint", true},
        {"wheel: a later fork, aimed", "7.Spinwheel", [&] { forkThrown(); knobSteered(); }, "ThrowHint", true},
        {"wheel: over, go on", "7.Spinwheel", [&] { throwingOver(); }, "wait:NextBtn", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.stage);
        run(1.2f);  // the curtain opens
        if (c.reach) c.reach();
        if (HasFatalFailure()) return;
        auto [hand, after] = firstHand(4);
        EXPECT_EQ(hand, c.hand);
        if (c.afterTheWait) {
            EXPECT_GT(after, 2.8f) << "not before the wait";
            EXPECT_LT(after, 3.3f);
        } else {
            EXPECT_LT(after, 0.1f);
        }
    }
}

}  // namespace
}  // namespace pizza::test
