// The carried pizza is let go as soon as nothing can use it: the oven's next
// lets the unbaked carrier go, the box lets the baked pizza go, a newly carried
// pizza lets any older one go, and the home button lets it go. Many orders,
// each leaving the chain a different way, leave the number of live objects
// where one order left it.
#include "OvenFixture.h"
#include "Shared.h"
#include "stages/Oven.h"
#include "physics/Physics.h"
#include "stages/Packing.h"

namespace {

using eng::Vec3;
using pizza::GameManager;
using pizza::Oven;
using namespace pizza::test;

class CarriedPizzaTest : public CarriedPizzaScene {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        load("1.MainMenu");  // what lives for the whole run (music, ad service) comes first
        run(0.5f);
    }

    // The topping stage hands a new pizza on and the oven loads.
    void toOven() {
        handOnDressedPizza();
        run(1.0f);  // the curtain opens
    }
    Oven* oven() { return first<Oven>(); }
    void pressOvenButton() { tapWorld(findAny("OvenButton")->transform.position()); }
    void bake(bool burn) {
        ASSERT_TRUE(runUntil([&] { return get<eng::BoxCollider>("OvenButton")->enabled(); }, 6));
        pressOvenButton();
        ASSERT_TRUE(runUntil([&] { return burn ? oven()->whenBurned() : oven()->whenCooked(); }, 14));
        if (!burn) pressOvenButton();
    }
    // The curtain closes, the next scene loads and its curtain opens.
    void leaveBy(const std::string& button) {
        tapUi(button);
        if (button == "HomeButton") tapUi("LeaveQuestion/Panel/YesButton");  // "Leave this pizza?"
        run(2.3f);
    }
    void pack() {
        Vec3 from = pizza::runState().game.Holder->transform.position();
        dragWorld(from, {1.3f, -1.9f, 0}, 0.3f);
        run(1.05f);
        tapWorld(findAny("BoxTop")->transform.position());
    }

    // One order through the oven and packing, left in one of four ways.
    void order(int way) {
        toOven();
        if (way == 1) {  // burnt, then baked again
            bake(true);
            leaveBy("ReplayBtn");
        }
        bake(false);
        leaveBy("NextBtn");
        ASSERT_EQ(currentScene(), "8.Packing");
        if (way == 2) return leaveBy("HomeButton");  // the pizza would show over the menu
        if (way == 3) return;                        // the next order's pizza lets this one go
        pack();
        leaveBy("NextBtn");
    }
};

TEST_F(CarriedPizzaTest, OrdersLeaveNoObjectsBehind) {
    std::vector<size_t> counts;
    for (int n = 1; n <= 50; ++n) {
        order(n % 4);
        if (HasFatalFailure()) return;
        if (n == 1 || n == 10 || n == 50) {
            toOven();  // counted at the same moment of every order
            counts.push_back(eng::ObjectTable::get().liveCount());
        }
    }
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_EQ(counts[0], counts[2]);
}

TEST_F(CarriedPizzaTest, HomeFromTheOvenLetsThePizzaGo) {
    toOven();
    eng::Handle<eng::SceneObject> carried(pizza::runState().game.Holder.get());
    leaveBy("HomeButton");
    EXPECT_EQ(currentScene(), "1.MainMenu");
    EXPECT_FALSE(carried);
    EXPECT_FALSE(pizza::runState().game.Holder);
}

}  // namespace
