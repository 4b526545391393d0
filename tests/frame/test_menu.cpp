// Play from the menu (the first time through the cleaning stage, later at the
// dough kitchen) and the home button, which leaves the game state as it was.
#include "FrameTest.h"
#include "Shared.h"

#include "frame/HomeBtn.h"
#include "render/DrawSystem.h"

namespace pizza::test {
namespace {

class Play : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        startAsReturningPlayer();
    }
    // Play, the curtain, 1.2 s, and into the loading scene.
    void pressPlay() {
        tapUi("PlayButton");
        run(1.25f);
        ASSERT_EQ(currentScene(), "LoadingScene");
    }
};

TEST_F(Play, FirstPlayGoesToCleaningThroughTheLoadingScene) {
    openMenu();
    waitForAds();
    run(2.5f);
    ASSERT_TRUE(sdk().bannerShowing());
    eng::SceneObject* curtain = get<MainMenu>("Menu")->Splash.get();
    tapUi("PlayButton");
    EXPECT_EQ(clipsPlayed().back(), "LetsPlay");
    EXPECT_EQ(curtainState(curtain), "Closing");
    EXPECT_FALSE(sdk().bannerShowing()) << "the banner hides at once, not after the curtain";
    EXPECT_FALSE(runState().menu.isAllowedToTap);
    EXPECT_FALSE(runState().game.isPlayedCleaning);
    run(1.2f - 2.f / 60.f);
    EXPECT_EQ(currentScene(), "1.MainMenu");
    run(3.f / 60.f);
    ASSERT_EQ(currentScene(), "LoadingScene");
    EXPECT_EQ(runState().loading.level, scene::Cleaning.level);
    EXPECT_TRUE(runState().game.isPlayedCleaning);
    run(179.f / 50.f + 1.3f);
    EXPECT_TRUE(reached("9.Cleaning"));
}

TEST_F(Play, EveryLaterPlayResumesAtTheDoughKitchen) {
    openMenu();
    pressPlay();
    ASSERT_EQ(runState().loading.level, scene::Cleaning.level);
    for (int again = 0; again < 2; ++again) {
        openMenu();  // as the home button brings the player back
        pressPlay();
        EXPECT_EQ(runState().loading.level, scene::Cooking.level);
    }
    run(179.f / 50.f + 1.3f);
    EXPECT_TRUE(reached("3.Cooking"));
}

TEST_F(Play, HomeThenPlayResumesWithTheGameStateUnchanged) {
    GameManager& gm = runState().game;
    gm.CharacterNumber = 2;
    gm.OrderNumber = 3;
    gm.GeneratedOrder = 0;
    gm.afterCooking = true;
    gm.isPlayedCleaning = true;
    intoLoadingWithLevel(-1);  // a scene that stays put while we press Home
    step();
    // No scene carries a home button yet: give this one a button the way a stage would.
    eng::SceneObject* canvas = find("Canvas");
    eng::SceneObject* home = world().createObject("HomeButton", canvas);
    auto* rt = home->addComponent<eng::RectTransform>();
    rt->anchor = rt->pivot = {0, 1};
    rt->size = {170, 170};
    home->transform.localPosition = {30, -30, 0};
    home->addComponent<eng::Image>();
    auto* btn = home->addComponent<HomeBtn>();
    btn->Splash = first<LoadingScene>()->Splash;
    home->addComponent<eng::Button>()->onClick.push_back({eng::Handle<eng::SceneObject>(home), "HomeBtn", "onBtnPress"});
    run(1);  // the curtain has opened
    tapUi("HomeButton");
    tapUi("LeaveQuestion/Panel/YesButton");
    EXPECT_EQ(clipsPlayed().back(), "buttonClick");
    EXPECT_EQ(curtainState(btn->Splash.get()), "Closing");
    run(1.25f);
    ASSERT_EQ(currentScene(), "1.MainMenu") << "build index 0";
    pressPlay();
    EXPECT_EQ(runState().loading.level, scene::Cooking.level);
    EXPECT_EQ(gm.CharacterNumber, 2);
    EXPECT_EQ(gm.OrderNumber, 3);
    EXPECT_EQ(gm.GeneratedOrder, 0);
    EXPECT_TRUE(gm.afterCooking);
}

}  // namespace
}  // namespace pizza::test
