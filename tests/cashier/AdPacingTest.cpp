// Interstitials paced for the player: none before the first paid order, then
// one on the pass from the counter to the kitchen after each paid order, and
// none on the other passes through the loading scene.
#include "CashierFixture.h"
#include "Shared.h"

#include "ads/MobAdsNetwork.h"
#include "frame/LoadingScene.h"
#include "frame/Scenes.h"

namespace pizza::test {
namespace {

class AdPacingTest : public CashierTest {
protected:
    void SetUp() override {
        CashierTest::SetUp();
        // A returning player: the ads start on the menu and load an interstitial.
        settings().setInt("PolicyOff", 100);
        settings().setInt("ConsentSet", 1);
        settings().setInt("IsFirstTime", 1);
        restartProgram();
        load("1.MainMenu");
        waitForInterstitial();
    }
    void waitForInterstitial() {
        ASSERT_TRUE(runUntil([] {
            auto* a = ads();
            return a && a->initialized && MobAdsNetwork::interstitial && MobAdsNetwork::interstitial->isLoaded();
        }));
    }
    LoadingScene* loading() const { return first<LoadingScene>(); }
    // Follows a pass through the loading scene to its end; true when an interstitial
    // opened on the way (then closed with the back key, as a player would).
    bool passShowsAnAd(const std::string& next) {
        EXPECT_TRUE(runUntil([&] { return currentScene() == "LoadingScene"; }, 3));
        step();
        bool shown = false;
        EXPECT_TRUE(runUntil([&] {
            shown = shown || engine().ads().fullScreenOpen();
            return loading() && !loading()->turning();
        }));
        shown = shown || engine().ads().fullScreenOpen();
        if (engine().ads().fullScreenOpen()) back();
        EXPECT_TRUE(runUntil([&] { return currentScene() == next; }, 3));
        return shown;
    }
    // The order on show is tapped, and the kitchen is reached through the loading scene.
    bool orderTakenShowsAnAd() {
        EXPECT_TRUE(runUntil([&] { return controller()->orderShown(); }, 3));
        tapWorld(orderTarget());
        return passShowsAnAd("3.Cooking");
    }
    // Back at the counter with the box; it is handed over and every note collected.
    void payAnOrder() {
        enterHandOver(0, 1, 1);
        handOverBox();
        collectAllNotes();
        putAwayResults();
    }
    bool passFromStageShowsAnAd(const std::string& stage, const SceneId& to) {
        load(stage);
        LoadingScene::loadingNextScene(to);
        return passShowsAnAd(to.name);
    }
};

TEST_F(AdPacingTest, NoneBeforeTheFirstPaidOrderThenOneAnOrderToTheKitchen) {
    enterNewOrder();
    EXPECT_FALSE(orderTakenShowsAnAd()) << "nothing was paid yet";
    EXPECT_FALSE(passFromStageShowsAnAd("3.Cooking", scene::Slicing));

    payAnOrder();  // the next customer walks in and orders in the same scene
    EXPECT_TRUE(orderTakenShowsAnAd()) << "the pass to the kitchen after a paid order";

    // The rest of that order: no more interstitials.
    EXPECT_FALSE(passFromStageShowsAnAd("3.Cooking", scene::Slicing));
    EXPECT_FALSE(passFromStageShowsAnAd("7.Spinwheel", scene::Cashier)) << "back for the hand-over";

    payAnOrder();
    waitForInterstitial();
    EXPECT_TRUE(orderTakenShowsAnAd()) << "one again after the next paid order";
}

// Play from the menu goes to the kitchen too, but only the counter's pass may show one.
TEST_F(AdPacingTest, PlayFromTheMenuAfterAPaidOrderShowsNone) {
    payAnOrder();
    EXPECT_FALSE(passFromStageShowsAnAd("1.MainMenu", scene::Cooking));
    load("2.CashierScene");
    EXPECT_TRUE(orderTakenShowsAnAd()) << "still owed to the counter's pass";
}

}  // namespace
}  // namespace pizza::test
