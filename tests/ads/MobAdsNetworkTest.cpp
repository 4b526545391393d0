// The ad service through the real threaded SDK (game-time clock): the
// singleton, start-up and consent, the interstitial rotation, rewarded flows,
// events crossing from the SDK's worker to the main thread, and the pacing of
// retries after failed loads.
#include <filesystem>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "ads/AdsSdk.h"
#include "Shared.h"
#include "RegisterComponents.h"
#include "ads/MobAdsNetwork.h"
#include "core/Log.h"
#include "core/World.h"
#include "platform/Platform.h"
#include "settings/Settings.h"

namespace fs = std::filesystem;
using eng::AdFormat;
using eng::AdsSdk;
using eng::Log;
using pizza::MobAdsNetwork;

namespace {

// The same size goes to the SDK when it places the close button and when it tests a tap, so both
// agree on where the button is.
constexpr int W = 1280, H = 720;
// The list order is the rotation order: index 0 is A, 1 is B, 2 is C, and after C comes A again.
const std::string A = "ca-app-pub-test/A", B = "ca-app-pub-test/B", C = "ca-app-pub-test/C";
const std::string kRewarded = AdsSdk::kTestRewardedUnit;

// A world, stored settings on a temporary file, the SDK in game time and the
// main-thread queue: the services the ad service needs, stepped frame by frame.
class AdsServiceTest : public ::testing::Test {
public:
    // The table tests also call TearDown and SetUp by hand at the top of each case. The first
    // TearDown undoes the framework's own SetUp and the last SetUp is undone by the framework, so
    // the calls stay paired.
    void SetUp() override {
        pizza::registerComponents();  // the game's one init point; once per process
        Log::get().setQuiet(true);
        Log::get().clear();
        // The process id keeps test processes running side by side out of each other's settings.
        dir = fs::temp_directory_path() / ("pc_ads_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        settingsFile = (dir / "settings.json").string();
        // The settings must start with no stored keys, because the case where consent was never
        // asked depends on ConsentSet being absent.
        fs::remove(settingsFile);
        settings = std::make_unique<eng::Settings>(settingsFile);
        AdsSdk::Options o;
        o.seed = 3;
        sdk = std::make_unique<AdsSdk>(o);
        world = std::make_unique<eng::World>();
        services.settings = settings.get();
        services.sdk = sdk.get();
        services.mainThread = &queue;
        // Records the link instead of opening it and reports success, so a test can compare the
        // exact address.
        services.openUrl = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        // Only the address of the fixture's member is handed over, so TearDown has to withdraw it
        // before the fixture goes away.
        MobAdsNetwork::useServices(&services);
    }
    // The order matters: the world is destroyed while the SDK and the services still exist,
    // because the service lets go of its ads on the way out. Only then are the services withdrawn
    // and the SDK destroyed.
    void TearDown() override {
        world.reset();  // the service goes, and its ads with it
        MobAdsNetwork::useServices(nullptr);
        sdk.reset();
        fs::remove_all(dir);
    }

    // The component wakes inside addComponent, before the fields below are set, and starts in the
    // next frame. A test can therefore still change fields after spawn, as long as it does so
    // before calling frame.
    MobAdsNetwork* spawn(std::vector<std::string> ids = {A, B, C}, const std::string& name = "Ads") {
        auto* m = world->createObject(name)->addComponent<MobAdsNetwork>();
        m->InterstitialIds = std::move(ids);
        m->PackageName = "com.example.pizza";
        return m;
    }
    // One frame in the engine's order: clock, starts, main-thread queue, updates,
    // delayed calls, end-of-frame destroys.
    void frame() {
        // The clock moves before the queue is drained, so an event the worker raises during this
        // step is handled in the same frame.
        sdk->advance(dt);
        world->advanceTime(float(dt));
        world->runStarts();
        queue.drain();
        world->runUpdates();
        world->runTimers();
        world->flushDestroyed();
    }
    void run(double seconds) {
        // The small margin stops rounding in the summed steps from adding a frame: run(0.1) at
        // 1/60 gives six frames, not seven.
        for (double t = 0; t < seconds - 1e-9; t += dt) frame();
    }
    // The condition is tested before each step, so one that already holds costs no frame. The
    // limit is in game seconds, and running out of it returns false instead of hanging.
    bool runUntil(const std::function<bool()>& done, double limit = 30) {
        for (double t = 0; t <= limit; t += dt) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    // Returns once start-up is complete and the first loads have been asked for, but not yet
    // filled. Tests that need a loaded ad must go on running frames.
    MobAdsNetwork* started(std::vector<std::string> ids = {A, B, C}) {
        MobAdsNetwork* m = spawn(std::move(ids));
        // Runs the component's start before initializeAds is called.
        frame();
        m->initializeAds();
        run(AdsSdk::kInitSeconds + 2 * dt);
        // A fatal assertion cannot be used in a function that returns a value, so a failed
        // start-up is recorded and the test goes on.
        EXPECT_TRUE(m->initialized);
        return m;
    }
    // Lists the units asked for, in order of request. Loads that failed or are still under way
    // count too.
    std::vector<std::string> loadsOf(AdFormat f) const {
        std::vector<std::string> out;
        for (auto& l : sdk->loads())
            if (l.format == f) out.push_back(l.unit);
        return out;
    }
    // Presses and releases at the centre of the button. No frame is run here, so the service
    // reacts to the closing only in the caller's next frame.
    void tapClose() {
        eng::RectF r = AdsSdk::closeButtonRect(W, H);
        eng::Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
        sdk->handlePointer({eng::InputEvent::Kind::PointerDown, p, 0}, W, H);
        sdk->handlePointer({eng::InputEvent::Kind::PointerUp, p, 0}, W, H);
    }
    // Shows the current interstitial once it is loaded and closes it with its button.
    void watchAndCloseInterstitial(MobAdsNetwork* m) {
        // A fatal failure here leaves only this helper; the calling test carries on with its own
        // checks.
        ASSERT_TRUE(runUntil([&] { return MobAdsNetwork::interstitial->isLoaded(); }));
        m->showInterstitial();
        ASSERT_EQ(sdk->openFormat(), AdFormat::Interstitial);
        frame();
        tapClose();
        // Delivers the closing event, upon which the service asks for the next unit. Callers rely
        // on that load being listed when this returns.
        frame();
    }
    // Counts since the last clear of the log, which SetUp also does.
    static size_t said(const std::string& line) { return Log::get().count(line); }

    // SetUp does not restore this, so a test that changes the step keeps it for its later cases.
    double dt = 1.0 / 60;
    fs::path dir;
    std::string settingsFile;
    eng::MainThreadQueue queue;  // before the SDK: the worker ends first
    std::unique_ptr<eng::Settings> settings;
    std::unique_ptr<AdsSdk> sdk;
    std::unique_ptr<eng::World> world;
    pizza::AdsServices services;
    std::vector<std::string> opened;
};

// ---------------------------------------------------------------- singleton and start-up

TEST_F(AdsServiceTest, ASecondCopyDestroysItselfAndLeavesTheFirstAlone) {
    MobAdsNetwork* first = started();
    run(2.5);  // everything loaded
    // Kept to compare identity at the end: the second copy must neither replace nor reload the ads
    // that all copies share through statics.
    auto banner = MobAdsNetwork::bannerView;
    auto inter = MobAdsNetwork::interstitial;
    auto reward = MobAdsNetwork::rewardedAd;
    EXPECT_TRUE(first->sceneObject().keptAcrossLoads());

    world->unloadScene();  // a scene change: the first copy survives it
    ASSERT_TRUE(MobAdsNetwork::instance);
    MobAdsNetwork* second = spawn({"other"}, "Ads again");
    EXPECT_TRUE(second->destroyPending());  // at once, in the frame it woke
    // The handle turns false when the object is destroyed at the end of the frame, whereas the raw
    // pointer could no longer be used to ask.
    eng::Handle<eng::SceneObject> secondObject(&second->sceneObject());
    frame();
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(pizza::ads(), first);
    EXPECT_TRUE(first->initialized);
    EXPECT_EQ(MobAdsNetwork::bannerView, banner);
    EXPECT_EQ(MobAdsNetwork::interstitial, inter);
    EXPECT_EQ(MobAdsNetwork::rewardedAd, reward);
    EXPECT_TRUE(inter->isLoaded());
    EXPECT_EQ(said("Package Name IS :com.example.pizza"), 1u);  // the second copy never started
}

// Calls made before completion are not merged. Two calls give two completions, and each one loads
// a full set, so the interstitial list is A, A.
TEST_F(AdsServiceTest, InitializeAdsAsksOncePerCallUntilCompletionThenNever) {
    for (int callsBefore : {1, 2}) {
        SCOPED_TRACE(callsBefore);
        TearDown();
        SetUp();
        MobAdsNetwork* m = spawn();
        frame();
        for (int i = 0; i < callsBefore; ++i) m->initializeAds();
        EXPECT_FALSE(m->initialized);
        EXPECT_EQ(sdk->initializeCalls(), callsBefore);
        EXPECT_TRUE(loadsOf(AdFormat::Interstitial).empty());  // nothing is created before completion
        run(AdsSdk::kInitSeconds + 2 * dt);
        EXPECT_TRUE(m->initialized);
        m->initializeAds();
        EXPECT_EQ(sdk->initializeCalls(), callsBefore);  // after completion: nothing
        // Each completion loads: the interstitial of index 0, a banner, a rewarded ad.
        EXPECT_EQ(loadsOf(AdFormat::Interstitial), std::vector<std::string>(size_t(callsBefore), A));
        EXPECT_EQ(sdk->loadCount(AdsSdk::kTestBannerUnit), callsBefore);
        EXPECT_EQ(sdk->loadCount(kRewarded), callsBefore);
        // The second completion asks for index 0 again and does not advance the rotation.
        EXPECT_EQ(m->interstitialCounter, 0);
        EXPECT_EQ(sdk->pauseOnBackground(), true);
    }
}

TEST_F(AdsServiceTest, FormatsSwitchedOffAreNotLoaded) {
    MobAdsNetwork* m = spawn();
    // The switches are read when start-up completes, so they have to be set before initializeAds.
    m->bannerUsed = false;
    m->rewardedAdUsed = false;
    frame();
    m->initializeAds();
    run(0.5);
    EXPECT_EQ(loadsOf(AdFormat::Interstitial), std::vector<std::string>{A});
    EXPECT_TRUE(loadsOf(AdFormat::Banner).empty());
    EXPECT_TRUE(loadsOf(AdFormat::Rewarded).empty());
    int fails = 0;
    // With no rewarded ad in existence, the fail callback runs inside the call itself; no frame is
    // needed.
    m->showRewardedAd([] {}, [&] { ++fails; });
    EXPECT_EQ(fails, 1);
}

TEST_F(AdsServiceTest, StoredConsentDecidesTheFlagAndNonPersonalisedRequests) {
    struct Case {
        const char* what;
        // An empty value leaves the key out of the settings, which is a different state from a
        // stored 0 even though both lead to no consent.
        std::optional<int> stored;
        bool consent;
        bool npa;
    };
    const std::vector<Case> cases = {
        {"never asked", std::nullopt, false, true},
        {"declined", 0, false, true},
        {"accepted", 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Has to be stored before started, because the three first requests are built in there.
        if (c.stored) settings->setInt("ConsentSet", *c.stored);
        started();
        EXPECT_EQ(sdk->mediationConsent(), c.consent);
        auto loads = sdk->loads();
        ASSERT_EQ(loads.size(), 3u);  // interstitial, banner, rewarded
        for (auto& l : loads) {
            EXPECT_EQ(l.request.keywords, std::vector<std::string>{"game"});
            // The npa key is present exactly when consent is missing. With consent it is left out
            // altogether, not set to another value.
            EXPECT_EQ(l.request.extras.count("npa") == 1, c.npa);
            if (c.npa) {
                EXPECT_EQ(l.request.extras.at("npa"), "1");
            }
        }
        // The service only reads the choice; it never stores one of its own.
        EXPECT_EQ(eng::Settings(settingsFile).hasKey("ConsentSet"), c.stored.has_value());
    }
}

TEST_F(AdsServiceTest, AChangeOfConsentAppliesToTheNextLoad) {
    MobAdsNetwork* m = started();
    // The three start-up loads have already gone out without consent, so only the load that
    // follows the closing can carry the new choice.
    settings->setInt("ConsentSet", 1);
    watchAndCloseInterstitial(m);
    auto loads = sdk->loads();
    EXPECT_EQ(loads.back().unit, B);
    EXPECT_EQ(loads.back().request.extras.count("npa"), 0u);
    EXPECT_FALSE(eng::Settings(settingsFile).getInt("ConsentSet") != 1);
}

// ---------------------------------------------------------------- interstitials

TEST_F(AdsServiceTest, InterstitialsRotateAndAFailedOneMovesOnAtOnce) {
    // Only B fails, so A and C still load and the rotation can be followed across the gap.
    sdk->setUnitMode(B, AdsSdk::Mode::NoFill);
    MobAdsNetwork* m = started();
    EXPECT_EQ(loadsOf(AdFormat::Interstitial), std::vector<std::string>{A});
    watchAndCloseInterstitial(m);  // A shown and closed: B loads
    EXPECT_EQ(loadsOf(AdFormat::Interstitial), (std::vector<std::string>{A, B}));
    EXPECT_EQ(m->interstitialCounter, 1);
    // B fails: C is asked for in the very frame the failure is handled.
    const std::string failed = "HandleInterstitialFailedToLoad event received with message: No fill";
    ASSERT_TRUE(runUntil([&] { return said(failed) == 1; }));
    EXPECT_EQ(loadsOf(AdFormat::Interstitial), (std::vector<std::string>{A, B, C}));
    watchAndCloseInterstitial(m);  // C closed: the rotation wraps to A
    EXPECT_EQ(loadsOf(AdFormat::Interstitial), (std::vector<std::string>{A, B, C, A}));
    // The index went from 0 to 1 when A closed, to 2 when B failed, and back to 0 when C closed.
    EXPECT_EQ(m->interstitialCounter, 0);
    // Two and not three, because B never loaded and so was never on screen.
    EXPECT_EQ(said("HandleInterstitialClosed event received"), 2u);
    EXPECT_EQ(said("HandleInterstitialOpened event received"), 2u);
}

// With three units the valid indexes are 0 to 2. An index beyond them is not wrapped by remainder:
// 3 would then give A, yet B is expected, the unit after the current index 0.
TEST_F(AdsServiceTest, LoadInterstitialPastTheEndActsLikeTheNextInRotation) {
    for (int id : {3, 4, 100}) {
        SCOPED_TRACE(id);
        TearDown();
        SetUp();
        MobAdsNetwork* m = started();
        m->loadInterstitial(id);
        EXPECT_EQ(loadsOf(AdFormat::Interstitial), (std::vector<std::string>{A, B}));
        EXPECT_EQ(m->interstitialCounter, 1);
    }
}

TEST_F(AdsServiceTest, ShowInterstitialWhileLoadingDoesNothingThenTheNextCallShows) {
    MobAdsNetwork* m = started();
    ASSERT_FALSE(MobAdsNetwork::interstitial->isLoaded());
    // A call made too early is not remembered: nothing opens later by itself, and the second call
    // below is what shows the ad.
    m->showInterstitial();
    frame();
    EXPECT_FALSE(sdk->fullScreenOpen());
    EXPECT_EQ(loadsOf(AdFormat::Interstitial).size(), 1u);  // no extra load asked for
    ASSERT_TRUE(runUntil([&] { return MobAdsNetwork::interstitial->isLoaded(); }));
    m->showInterstitial();
    EXPECT_EQ(sdk->openFormat(), AdFormat::Interstitial);
}

TEST_F(AdsServiceTest, AnEmptyIdentifierListLoadsNoInterstitial) {
    MobAdsNetwork* m = started({});
    // Both forms of the call, with and without an index, must cope with a list that has no valid
    // index at all.
    m->loadInterstitial();
    m->loadInterstitial(0);
    m->showInterstitial();
    run(3);
    EXPECT_TRUE(loadsOf(AdFormat::Interstitial).empty());
    // The pointer is static, so null also requires that services from earlier tests in this
    // process left nothing behind.
    EXPECT_EQ(MobAdsNetwork::interstitial, nullptr);
    EXPECT_EQ(loadsOf(AdFormat::Banner).size(), 1u);  // the other formats work as usual
    EXPECT_FALSE(sdk->fullScreenOpen());
}

// ---------------------------------------------------------------- rewarded ads

TEST_F(AdsServiceTest, RewardedFlows) {
    enum class Play { WatchToTheEnd, CloseEarly, NotLoadedYet, NotInitialised, AnotherAdOpen };
    struct Case {
        const char* what;
        Play play;
        int successes, fails;
        // Start-up makes the first load. A closed ad or a refused showing is followed by a
        // replacement, giving 2; a call made too early uses nothing up and leaves 1; without
        // start-up there is none.
        int rewardedLoads;  // after the flow
        // Empty means that no log line is checked for the case.
        std::string line;
    };
    const std::vector<Case> cases = {
        {"watched to the end", Play::WatchToTheEnd, 1, 0, 2, "RewardedAdClosed event received"},
        {"closed early", Play::CloseEarly, 0, 0, 2, "RewardedAdClosed event received"},
        {"not loaded yet", Play::NotLoadedYet, 0, 1, 1, "Rewarded ad is not ready yet"},
        {"not initialised", Play::NotInitialised, 0, 1, 0, ""},
        {"another ad on screen", Play::AnotherAdOpen, 0, 1, 2,
         "RewardedAdFailedToShow event received with message: Another ad is already showing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        int successes = 0, fails = 0;
        auto success = [&] { ++successes; };
        auto fail = [&] { ++fails; };
        MobAdsNetwork* m = nullptr;
        if (c.play == Play::NotInitialised) {
            m = spawn();
            frame();
            m->showRewardedAd(success, fail);
            // The refusal runs the callback directly and does not keep it, so it cannot fire a
            // second time later.
            EXPECT_FALSE(m->failAction);  // nothing stored
        } else {
            m = started();
            // The case that is not loaded yet must skip this wait. The others need the rewarded
            // ad, and the case with another ad open needs the interstitial as well.
            if (c.play != Play::NotLoadedYet) {
                ASSERT_TRUE(runUntil([&] {
                    return MobAdsNetwork::rewardedAd->isLoaded() && MobAdsNetwork::interstitial->isLoaded();
                }));
            }
            // The interstitial takes the screen first, so the SDK turns down the rewarded ad
            // although it is loaded.
            if (c.play == Play::AnotherAdOpen) m->showInterstitial();
            m->showRewardedAd(success, fail);
            if (c.play == Play::NotLoadedYet) {
                EXPECT_EQ(fails, 1);  // at once, before any frame
            } else {
                frame();
                // After one frame the refused showing has reported its failure, while an ad that
                // did open has called neither callback yet.
                EXPECT_EQ(successes + fails, c.play == Play::AnotherAdOpen ? 1 : 0);  // only the SDK decides
                // 5.2 seconds play past the point where the reward is earned; the 2 seconds of the
                // next case stop short of it.
                if (c.play == Play::WatchToTheEnd) run(5.2);
                if (c.play == Play::CloseEarly) run(2);
                if (c.play != Play::AnotherAdOpen) {
                    EXPECT_EQ(sdk->openFormat(), AdFormat::Rewarded);
                    tapClose();
                }
                // Lets the closing event come through the queue, so that the callback has run and
                // the replacement load is counted below.
                run(0.1);
            }
        }
        // Exactly one of the two callbacks runs in each flow, and it runs once.
        EXPECT_EQ(successes, c.successes);
        EXPECT_EQ(fails, c.fails);
        EXPECT_EQ(sdk->loadCount(kRewarded), c.rewardedLoads);
        if (!c.line.empty()) {
            EXPECT_EQ(said(c.line), 1u);
        }
    }
}

// ---------------------------------------------------------------- threads

TEST_F(AdsServiceTest, EventsCrossFromTheWorkerAndRunOnlyWhenTheQueueDrains) {
    MobAdsNetwork* m = spawn();
    frame();
    // The SDK raises from its worker: our own subscriber on the same SDK says so.
    std::thread::id raisedOn;
    m->initializeAds();
    // This callback does not pass through the main-thread queue, so it runs on the thread that
    // raises it and can record which one that is.
    sdk->initialize([&](const eng::InitStatus&) { raisedOn = std::this_thread::get_id(); });
    // The SDK is advanced alone because frame would also drain the queue and hide the moment in
    // between. Reading raisedOn next relies on the worker having finished its callbacks when
    // advance returns.
    sdk->advance(0.5);  // the worker has raised the completions...
    EXPECT_EQ(raisedOn, sdk->workerThreadId());
    EXPECT_NE(raisedOn, std::this_thread::get_id());
    EXPECT_FALSE(m->initialized);  // ...but the service has not heard of it yet
    EXPECT_FALSE(queue.empty());
    queue.drain();  // this thread, the main one
    EXPECT_TRUE(m->initialized);

    // A loaded event waiting in the queue after the service is gone is dropped.
    sdk->advance(2.5);
    // Without a waiting event the rest of the test would pass without proving anything.
    ASSERT_FALSE(queue.empty());
    world->destroy(&m->sceneObject());
    // destroy only marks the object; the flush is what removes it, before the queue gets to run
    // the waiting events.
    world->flushDestroyed();
    queue.drain();
    EXPECT_EQ(said("HandleInterstitialLoaded event received"), 0u);
    EXPECT_EQ(said("RewardedAdLoaded event received"), 0u);
}

// ---------------------------------------------------------------- retry pacing

// Times (game seconds) between each failure and the load that follows it.
std::vector<double> retryGaps(const std::function<void()>& step, AdsSdk& sdk, AdFormat f,
                              const std::string& failLine, size_t gaps, const std::function<double()>& now) {
    std::vector<double> out;
    size_t fails = 0, loads = 0;
    double failedAt = 0;
    // Loads made before the first step are the baseline and must not be taken for retries.
    for (auto& l : sdk.loads()) loads += l.format == f;
    while (out.size() < gaps) {
        step();
        size_t nowFails = Log::get().count(failLine);
        size_t nowLoads = 0;
        for (auto& l : sdk.loads()) nowLoads += l.format == f;
        // The failure is noted before the load is looked at, so a retry made in the same frame as
        // its failure measures 0.
        if (nowFails > fails) failedAt = now();
        // A load that comes before any logged failure is a first attempt and not a retry, so it is
        // left out.
        if (nowLoads > loads && nowFails > 0) out.push_back(now() - failedAt);
        fails = nowFails;
        loads = nowLoads;
        // Stops the loop if retries cease. The result is then too short, which the caller's size
        // check catches.
        if (now() > 1000) break;
    }
    return out;
}

TEST_F(AdsServiceTest, FailedLoadsWaitLongerEachRoundAndASuccessResetsIt) {
    // A coarser step saves frames: the rewarded waits alone add up to 182 seconds, 3640 frames at
    // this step against 10920 at 1/60.
    dt = 0.05;
    struct Case {
        const char* what;
        AdFormat format;
        // These matter only to the interstitial cases; the banner and the rewarded ad use units of
        // their own.
        std::vector<std::string> ids;
        // Waits double from 2 seconds and stop at 60, where 64 would come next. Three
        // interstitials try every unit before waiting, hence two zeros ahead of each wait. A
        // rewarded ad is retried once at once and then waits, hence the pairs.
        std::vector<double> gaps;
    };
    const std::vector<Case> cases = {
        {"one interstitial", AdFormat::Interstitial, {A}, {2, 4, 8, 16, 32, 60, 60}},
        {"three interstitials", AdFormat::Interstitial, {A, B, C}, {0, 0, 2, 0, 0, 4, 0, 0, 8}},
        {"rewarded", AdFormat::Rewarded, {A}, {0, 2, 0, 4, 0, 8, 0, 16, 0, 32, 0, 60, 0, 60}},
        {"banner", AdFormat::Banner, {A}, {2, 4, 8, 16, 32, 60, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        dt = 0.05;
        // Set before start-up so that the very first load already fails.
        sdk->setMode(AdsSdk::Mode::Offline);
        MobAdsNetwork* m = spawn(c.ids);
        m->bannerUsed = c.format == AdFormat::Banner;
        m->intersitialUsed = c.format == AdFormat::Interstitial;
        m->rewardedAdUsed = c.format == AdFormat::Rewarded;
        frame();
        m->initializeAds();
        const std::string line =
            c.format == AdFormat::Rewarded       ? "RewardedAdFailedToLoad event received with message: Network error"
            : c.format == AdFormat::Interstitial ? "HandleInterstitialFailedToLoad event received with message: Network error"
                                                 : "HandleFailedToReceiveAd event received with message: Network error";
        auto now = [&] { return world->time(); };
        auto gaps = retryGaps([&] { frame(); }, *sdk, c.format, line, c.gaps.size(), now);
        ASSERT_EQ(gaps.size(), c.gaps.size());
        // Failures and loads are only seen at frame ends, so a gap may be off by one step: a wait
        // of 2 seconds can measure 1.95 or 2.05.
        for (size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(gaps[i], c.gaps[i], dt + 1e-3) << "gap " << i;

        // The network comes back: the next attempt loads, and the pacing starts again.
        sdk->setMode(AdsSdk::Mode::Fill);
        // A wait of up to 60 seconds may still be pending, so the usual limit of 30 would be too
        // short.
        ASSERT_TRUE(runUntil([&] {
            switch (c.format) {
                case AdFormat::Rewarded: return MobAdsNetwork::rewardedAd->isLoaded();
                case AdFormat::Interstitial: return MobAdsNetwork::interstitial->isLoaded();
                default: return said("HandleAdLoaded event received") > 0;
            }
        }, 120));
        EXPECT_EQ(c.format == AdFormat::Rewarded       ? m->rewardedFailStreak()
                  : c.format == AdFormat::Interstitial ? m->interstitialFailStreak()
                                                       : m->bannerFailStreak(),
                  0);
        // Must come before the ad is closed, or the replacement would load and there would be no
        // failures to time.
        sdk->setMode(AdsSdk::Mode::Offline);
        if (c.format == AdFormat::Banner) {
            m->loadBanner();  // a new banner, which fails offline
        } else if (c.format == AdFormat::Rewarded) {
            m->showRewardedAd([] {}, [] {});
            frame();
            tapClose();  // closing loads a new one, which fails offline
        } else {
            m->showInterstitial();
            frame();
            tapClose();
        }
        // Sets the failure count back to zero, so the load that follows the closing is taken as a
        // first attempt and not as a retry.
        Log::get().clear();
        auto again = retryGaps([&] { frame(); }, *sdk, c.format, line, 3, now);
        // The opening gaps again, such as 2, 4, 8 for one interstitial. Without the reset the
        // waits would continue near 60.
        std::vector<double> want(c.gaps.begin(), c.gaps.begin() + 3);
        ASSERT_EQ(again.size(), 3u);
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(again[i], want[i], dt + 1e-3) << "after success, gap " << i;
    }
}

// ---------------------------------------------------------------- log lines and the store link

TEST_F(AdsServiceTest, LogLinesAreExact) {
    struct Case {
        const char* what;
        // The script gets the fixture as an argument, so it works on the services that SetUp has
        // just rebuilt for the case.
        std::function<void(AdsServiceTest&)> act;
        std::vector<std::string> lines;
        eng::LogLevel level = eng::LogLevel::Info;
    };
    const std::vector<Case> cases = {
        {"package name", [](AdsServiceTest& t) { t.spawn(); t.frame(); }, {"Package Name IS :com.example.pizza"}},
        {"no package name",
         [](AdsServiceTest& t) {
             // Cleared after spawn but before the first frame, since the name is checked when the
             // component starts.
             t.spawn()->PackageName.clear();
             t.frame();
         },
         {"Enter a valid package name in inspector view!"},
         eng::LogLevel::Error},
        {"everything loads",
         [](AdsServiceTest& t) {
             t.started();
             t.run(2.1);
         },
         {"HandleAdLoaded event received", "HandleInterstitialLoaded event received", "RewardedAdLoaded event received"}},
        {"offline",
         [](AdsServiceTest& t) {
             t.sdk->setMode(AdsSdk::Mode::Offline);
             t.started();
             t.run(2.1);
         },
         {"HandleFailedToReceiveAd event received with message: Network error",
          "HandleInterstitialFailedToLoad event received with message: Network error",
          "RewardedAdFailedToLoad event received with message: Network error"}},
        {"banner tapped",
         [](AdsServiceTest& t) {
             MobAdsNetwork* m = t.started();
             t.run(2.1);
             // A loaded banner stays hidden until asked for, so without this call the tap would
             // not reach it.
             m->showBanner();
             eng::RectF b = AdsSdk::bannerRect(W, H);
             t.sdk->handlePointer({eng::InputEvent::Kind::PointerDown, {b.w / 2, b.h / 2}, 0}, W, H);
             t.sdk->handlePointer({eng::InputEvent::Kind::PointerUp, {b.w / 2, b.h / 2}, 0}, W, H);
             t.frame();
         },
         {"HandleAdOpened event received", "HandleAdLeftApplication event received", "HandleAdClosed event received"}},
        {"rewarded watched",
         [](AdsServiceTest& t) {
             MobAdsNetwork* m = t.started();
             t.run(2.1);
             m->showRewardedAd([] {}, [] {});
             t.run(5.2);
             t.tapClose();
             t.frame();
         },
         {"RewardedAdOpening event received", "RewardedAdClosed event received"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.act(*this);
        for (const std::string& line : c.lines) {
            // Exactly one, so a line written twice fails just as a missing one does.
            EXPECT_EQ(said(line), 1u) << line;
            for (auto& l : Log::get().lines()) {
                if (l.text == line) {
                    EXPECT_EQ(l.level, c.level) << line;
                }
            }
        }
    }
}

TEST_F(AdsServiceTest, RateUsOpensTheStorePage) {
    MobAdsNetwork* m = spawn();
    // No frame has run, so the link needs neither the component's start nor the SDK's start-up,
    // only the package name set by spawn.
    m->rateUs();
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.example.pizza"});
}

TEST_F(AdsServiceTest, BannerShowsAndHidesOnRequestOnlyOnceItExists) {
    MobAdsNetwork* m = spawn();
    frame();
    m->showBanner();  // before start-up: nothing to show, nothing breaks
    m->initializeAds();
    run(2.5);
    // The banner has loaded but stays hidden: the request made before start-up was dropped, not
    // kept for later.
    EXPECT_FALSE(sdk->bannerShowing());
    m->showBanner();
    EXPECT_TRUE(sdk->bannerShowing());
    m->hideBanner();
    EXPECT_FALSE(sdk->bannerShowing());
}

}  // namespace
