// The loading scene: the spinner at 50 degrees a second, the end of the turning
// at 179 degrees (interstitial asked, curtain closing, banner hidden), the next
// scene 1.2 s later, AdNumber counting the passes, and levels that name no scene.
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
    void enterFromMenu(int level) {
        startAsReturningPlayer();
        load("1.MainMenu");
        waitForAds();
        run(2.5f);
        ASSERT_TRUE(sdk().bannerShowing()) << "the menu shows the banner after 2 s";
        LoadingScene::loadingNextScene(level);
        step();
        ASSERT_EQ(currentScene(), "LoadingScene");
        step();  // its start
    }
};

TEST_F(Loading, SpinnerTurnsUnderTheBannerThenTheSceneMovesOn) {
    enterFromMenu(2);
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
    LoadingScene::loadingNextScene(-1);
    step();
    for (int n = 1; n <= 9; ++n) {
        ASSERT_EQ(currentScene(), "LoadingScene");
        step();
        ASSERT_TRUE(runUntil([&] { return !loading()->turning(); }));
        EXPECT_EQ(runState().loading.adNumber, 1 + n % 4) << "after " << n << " passes";
        LoadingScene::loadingNextScene(-1);  // once more through the loading scene
        step();
    }
}

TEST_F(Loading, LevelsNameTheirScenesAndOthersLoadNothing) {
    struct Case {
        int level;
        const char* scene;  // null: nothing loads
    };
    for (Case c : {Case{0, "1.MainMenu"}, Case{2, "3.Cooking"}, Case{-1, nullptr}, Case{9, nullptr}, Case{100, nullptr}}) {
        SCOPED_TRACE(c.level);
        LoadingScene::loadingNextScene(c.level);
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
