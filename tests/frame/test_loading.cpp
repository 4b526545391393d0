// The loading scene: the spinner at 50 degrees a second, the end of the turning
// at 179 degrees (interstitial asked, curtain closing, banner hidden), the next
// scene 1.2 s later, AdNumber counting the passes, the level of each stage and
// levels that name no scene.
// When an interstitial shows is the counter's test (AdPacingTest).
#include "FrameTest.h"
#include "Shared.h"

#include "RegisterComponents.h"
#include "RunState.h"

namespace pizza::test {
namespace {

class Loading : public FrameTest {
protected:
    LoadingScene* loading() const { return first<LoadingScene>(); }
    float spinnerAngle() const { return loading()->spinner->transform.eulerAngles().z; }
    // Into the loading scene from a menu whose ads are up, the way Play goes.
    void enterFromMenu(const SceneId& next) {
        startAsReturningPlayer();
        load("1.MainMenu");
        waitForAds();
        run(2.5f);
        ASSERT_TRUE(sdk().bannerShowing()) << "the menu shows the banner after 2 s";
        LoadingScene::loadingNextScene(next);
        step();
        ASSERT_EQ(currentScene(), "LoadingScene");
        step();  // its start
    }
};

TEST_F(Loading, SpinnerTurnsUnderTheBannerThenTheSceneMovesOn) {
    enterFromMenu(scene::Cooking);
    float started = time();
    EXPECT_TRUE(loading()->turning());
    run(1);
    EXPECT_NEAR(spinnerAngle(), 50, 1.f);
    EXPECT_TRUE(sdk().bannerShowing());
    EXPECT_FALSE(sdk().fullScreenOpen());
    ASSERT_TRUE(runUntil([&] { return !loading()->turning(); }));
    float finished = time();
    EXPECT_NEAR(finished - started, 179.f / 50.f, 2.f / 60.f);
    EXPECT_GE(spinnerAngle(), 179.f);
    EXPECT_LT(spinnerAngle(), 180.f);
    EXPECT_FALSE(sdk().fullScreenOpen()) << "loaded, but no interstitial before the first paid order";
    EXPECT_EQ(curtainState(loading()->Splash.get()), "Closing");
    EXPECT_FALSE(sdk().bannerShowing());
    EXPECT_EQ(runState().loading.adNumber, 2);

    float finalAngle = spinnerAngle();
    run(1.2f - 2.f / 60.f);
    EXPECT_EQ(lastLoaded(), "LoadingScene") << "the next scene waits 1.2 s";
    EXPECT_FLOAT_EQ(spinnerAngle(), finalAngle) << "the turning has stopped for good";
    run(3.f / 60.f);
    EXPECT_TRUE(reached("3.Cooking"));
}

TEST_F(Loading, WithoutALoadedInterstitialItGoesOnTheSameWay) {
    runState().loading.level = 0;
    load("LoadingScene");
    ASSERT_TRUE(runUntil([&] { return !loading()->turning(); }));
    EXPECT_FALSE(sdk().fullScreenOpen());
    EXPECT_EQ(runState().loading.adNumber, 2);
    run(1.25f);
    EXPECT_EQ(lastLoaded(), "1.MainMenu");
}

TEST_F(Loading, AdNumberIsOnePlusPassesModFour) {
    intoLoadingWithLevel(-1);
    step();
    for (int n = 1; n <= 9; ++n) {
        ASSERT_EQ(currentScene(), "LoadingScene");
        step();
        ASSERT_TRUE(runUntil([&] { return !loading()->turning(); }));
        EXPECT_EQ(runState().loading.adNumber, 1 + n % 4) << "after " << n << " passes";
        intoLoadingWithLevel(-1);  // once more through the loading scene
        step();
    }
}

TEST_F(Loading, LevelsNameTheirScenesAndOthersLoadNothing) {
    struct Case {
        int level;
        const char* scene;  // null: nothing loads
    };
    // The level numbers the loading scene knows, packing (7) before the wheel (6)
    // against the order of their names and their places in the build list.
    const Case cases[] = {{0, "1.MainMenu"}, {1, "2.CashierScene"}, {2, "3.Cooking"}, {3, "4.Slicing"},
                          {4, "5.Topping"},  {5, "6.Baking"},       {6, "7.Spinwheel"}, {7, "8.Packing"},
                          {8, "9.Cleaning"}, {-1, nullptr},         {9, nullptr},      {100, nullptr}};
    for (Case c : cases) {
        SCOPED_TRACE(c.level);
        intoLoadingWithLevel(c.level);
        step();
        ASSERT_EQ(currentScene(), "LoadingScene");
        uint64_t entered = engine().scenes().entered();
        run(179.f / 50.f + 1.2f + 0.5f);
        if (c.scene) {
            EXPECT_TRUE(reached(c.scene));
        } else {
            EXPECT_EQ(currentScene(), "LoadingScene") << "stays behind its closed curtain";
            EXPECT_EQ(engine().scenes().entered(), entered);
            EXPECT_FALSE(engine().scenes().loadPending());
            EXPECT_EQ(curtainState(loading()->Splash.get()), "Closing");
        }
    }
}

// The spinner's step is 50 x frame time: a long frame may carry it past 179.
TEST(LoadingLongFrames, AFrameFrom178To183EndsTheTurningThere) {
    eng::Log::get().setQuiet(true);
    startNewRun();
    eng::HeadlessOptions ho;
    ho.assetRoot = assetDir();
    ho.frameTime = 0.1;
    eng::HeadlessPlatform platform(ho);
    eng::EngineOptions eo;
    eo.settingsFile = platform.prefPath() + "settings.json";
    eo.assetRoot = assetDir();
    eng::Engine engine(platform, eo);
    registerComponents();
    engine.scenes().readBuildList();
    runState().loading.level = -1;
    engine.scenes().loadNow("LoadingScene");
    engine.step();  // start (the first frame is 1/60 s)
    LoadingScene* ls = engine.world().all<LoadingScene>().front();
    eng::SceneObject* spinner = ls->spinner.get();
    spinner->transform.setEulerAngles({0, 0, 178});
    engine.step();
    EXPECT_NEAR(engine.world().deltaTime(), 0.1f, 1e-5);
    EXPECT_NEAR(spinner->transform.eulerAngles().z, 183, 1e-3) << "not held back at 179";
    engine.step();
    EXPECT_FALSE(ls->turning());
    EXPECT_EQ(runState().loading.adNumber, 2);
    engine.step();
    EXPECT_NEAR(spinner->transform.eulerAngles().z, 183, 1e-3) << "no turning after the end";
}

}  // namespace
}  // namespace pizza::test
