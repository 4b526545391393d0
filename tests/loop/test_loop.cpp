// The whole loop of play, by the built-in player through input alone: menu,
// cleaning, the counter's first order, then for each order the kitchen,
// slicing, topping, oven, packing and the bonus wheel, and back at the counter
// the hand-over and the payment. The first order is made in the ordered shape
// and paid with the tip; the second in a wrong shape, paid without it. At each
// scene the game state is what that scene relies on.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "SceneTest.h"
#include "Shared.h"
#include "cashier/CharacterController.h"
#include "cashier/Cashier.h"
#include "frame/GameManager.h"
#include "play/AutoPlayer.h"

namespace pizza::test {
namespace {

struct Visit {
    std::string scene;
    int paid;  // orders paid when the scene began
    bool afterCooking;
    int order, shape, character;
    bool carried;  // the pizza carried between stages is there
};

class LoopTest : public SceneTest {
protected:
    void watchScenes() {
        engine().scenes().onLoaded([this](const std::string& name) {
            GameManager& gm = runState().game;
            eng::SceneObject* pizza = gm.Holder.get();
            visits.push_back({name, runState().stats.ordersPaid, gm.afterCooking, gm.OrderNumber, gm.GeneratedOrder,
                              gm.CharacterNumber, pizza != nullptr && pizza->keptAcrossLoads()});
        });
    }
    // At the counter, each frame: what the customer shows and whether tip notes lie out.
    void watchCounter() {
        if (currentScene() != "2.CashierScene") return;
        eng::SceneObject* tip = findAny("Tip");
        for (size_t i = 0; tip && i < tip->childCount(); ++i)
            if (tip->child(i)->activeInTree()) tipSeen[size_t(runState().stats.ordersPaid)] = true;
        auto* cashier = first<Cashier>();
        auto* customer = cashier ? componentOfType<CharacterController>(cashier->customer()) : nullptr;
        if (customer && customer->Sad && customer->Sad->activeInTree()) sadSeen[size_t(runState().stats.ordersPaid)] = true;
    }
    std::vector<Visit> visits;
    bool tipSeen[3] = {false, false, false};
    bool sadSeen[3] = {false, false, false};
};

TEST_F(LoopTest, TwoOrdersThroughEveryScene) {
    watchScenes();
    load("1.MainMenu");
    AutoPlayerOptions o;
    o.seed = 5;
    o.wrongShapeFor = {2};
    AutoPlayer player(engine(), o);
    bool done = runUntil(
        [&] {
            watchCounter();
            return runState().stats.ordersPaid == 2 || player.stuck();
        },
        1500);
    ASSERT_TRUE(done) << "two orders not paid in 1500 s; last scene " << currentScene();
    ASSERT_FALSE(player.stuck()) << player.stuckReason() << " at " << time();

    // The scenes in the loop's order, the loading scene where a level is asked for.
    std::vector<std::string> order;
    for (const Visit& v : visits) order.push_back(v.scene);
    const std::vector<std::string> one = {"LoadingScene", "3.Cooking", "LoadingScene", "4.Slicing", "5.Topping",
                                          "6.Baking",     "8.Packing", "7.Spinwheel",  "LoadingScene", "2.CashierScene"};
    std::vector<std::string> expected = {"1.MainMenu", "LoadingScene", "9.Cleaning", "2.CashierScene"};
    for (int k = 0; k < 2; ++k) expected.insert(expected.end(), one.begin(), one.end());
    EXPECT_EQ(order, expected);

    int orderTaken = -2, whoOrdered = -2, counterVisits = 0;
    bool ordered = false;  // an order has been taken since the run began
    for (const Visit& v : visits) {
        SCOPED_TRACE(v.scene + " with " + std::to_string(v.paid) + " paid");
        if (v.scene == "9.Cleaning") {
            EXPECT_TRUE(runState().game.isPlayedCleaning);
        }
        if (v.scene == "2.CashierScene" && counterVisits++ == 0) {
            EXPECT_FALSE(v.afterCooking) << "the first visit takes an order";
            ordered = true;
            continue;
        }
        if (ordered) {
            EXPECT_TRUE(v.afterCooking) << "an order is in making";
        }
        if (v.scene == "3.Cooking") {
            EXPECT_GE(v.order, 0);
            EXPECT_LE(v.order, 3);
            orderTaken = v.order;
            whoOrdered = v.character;
        }
        if (v.scene == "4.Slicing") {
            if (v.paid == 0) {
                EXPECT_EQ(v.shape, v.order) << "the first order is made in its shape";
            } else {
                EXPECT_NE(v.shape, v.order) << "the second in a wrong one";
            }
        }
        if (v.scene == "6.Baking" || v.scene == "8.Packing") {
            EXPECT_TRUE(v.carried) << "the pizza comes along";
        }
        if (v.scene == "7.Spinwheel") {
            EXPECT_FALSE(v.carried) << "the pizza went into the box";
        }
        if (v.scene == "2.CashierScene") {
            EXPECT_EQ(v.order, orderTaken) << "the same order is handed over";
            EXPECT_EQ(v.character, whoOrdered) << "to the customer who ordered it";
        }
    }
    EXPECT_EQ(counterVisits, 3);
    EXPECT_TRUE(tipSeen[0]) << "the right shape earns the tip";
    EXPECT_FALSE(sadSeen[0]);
    EXPECT_FALSE(tipSeen[1]) << "the wrong one does not";
    EXPECT_TRUE(sadSeen[1]);
    EXPECT_TRUE(runUntil([] { return runState().game.afterCooking; }, 15)) << "the next customer orders";
}

// Through a whole order, every name the game's objects carry finds by name
// what a walk of the world meets first (the world answers from its index).
TEST_F(LoopTest, FindingByNameAgreesWithAWalkThroughAWholeOrder) {
    load("1.MainMenu");
    AutoPlayerOptions o;
    o.seed = 3;
    AutoPlayer player(engine(), o);
    int checks = 0, frame = 0;
    auto agrees = [&] {
        if (++frame % 10) return true;
        for (bool all : {false, true}) {
            std::map<std::string, eng::SceneObject*> firstMet;
            for (auto& r : world().roots())
                r->forEach([&](eng::SceneObject& g) { if (!g.destroyPending()) firstMet.try_emplace(g.name(), &g); }, all);
            world().forEachObject([&](eng::SceneObject& g) { firstMet.try_emplace(g.name(), nullptr); });
            for (auto& [name, g] : firstMet)
                if (world().find(name, all) != g) {
                    ADD_FAILURE() << "\"" << name << "\" (inactive ones " << (all ? "too" : "not") << ") in " << currentScene() << " at " << time();
                    return false;
                }
        }
        ++checks;
        return true;
    };
    bool done = runUntil([&] { return !agrees() || runState().stats.ordersPaid == 1 || player.stuck(); }, 900);
    ASSERT_TRUE(done);
    EXPECT_FALSE(player.stuck()) << player.stuckReason();
    EXPECT_EQ(runState().stats.ordersPaid, 1);
    EXPECT_GT(checks, 1000);
}

}  // namespace
}  // namespace pizza::test
