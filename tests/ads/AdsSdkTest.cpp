// The simulated ads SDK on its own: modes and delays, events raised from its
// worker thread, the on-screen test ads and what input they take.
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "ads/AdsSdk.h"
#include "platform/Platform.h"
#include "render/DrawList.h"

using eng::AdsSdk;
using eng::InputEvent;

namespace {

// Drives a simulated ads SDK through a clock that the tests step by hand, so delays of seconds
// pass without real waiting. The fixture builds the SDK for a mode and seed, run and runUntil
// advance it in frames of 1/60 s, and the handlers write what they hear into an Outcome, which is
// locked because events arrive on another thread. Most tests follow one path: make, subscribe,
// loadAd, run past the longest load delay, show, then tap. Results are read right after a step, so
// the tests rely on advance having delivered the events due by then.
constexpr int W = 1280, H = 720;

// Collects events in the order they were raised, along with the threads that raised them. The
// handlers hold it by reference, so it has to live as long as events can still come.
struct Outcome {
    std::vector<std::string> events;  // "loaded", "failed:<message>", ...
    std::set<std::thread::id> threads;
    std::mutex mu;
    void add(std::string e) {
        std::lock_guard<std::mutex> lock(mu);
        events.push_back(std::move(e));
        threads.insert(std::this_thread::get_id());
    }
    // Hands out a copy made under the lock, so the caller can compare it while handlers may still
    // add.
    std::vector<std::string> list() {
        std::lock_guard<std::mutex> lock(mu);
        return events;
    }
};

class SdkTest : public ::testing::Test {
protected:
    // Replaces the SDK of an earlier call, so one test can go through several modes or seeds, each
    // with a new clock. The fixed default seed keeps delays the same from run to run.
    void make(AdsSdk::Mode mode, uint64_t seed = 1, bool worker = true) {
        AdsSdk::Options o;
        o.mode = mode;
        o.seed = seed;
        o.worker = worker;
        sdk = std::make_unique<AdsSdk>(o);
    }
    // Steps the SDK's clock in frames; returns the clock time at which `done` first held.
    double runUntil(const std::function<bool()>& done, double limit = 20) {
        // The condition is tested before each step, so something already true costs no time. An
        // event is noticed at the end of the frame it fell in, up to one dt late.
        for (double t = 0; t <= limit; t += dt) {
            if (done()) return sdk->now();
            sdk->advance(dt);
        }
        // Running out of time gives -1, which is below every minimum delay and so fails the
        // callers' lower bound.
        return -1;
    }
    void run(double seconds) {
        // The small tolerance absorbs rounding in the summed frames: 2.1 s is 126 frames, and a
        // sum just short of 2.1 must not add a 127th. A time that is no whole number of frames is
        // rounded up.
        for (double t = 0; t < seconds - 1e-9; t += dt) sdk->advance(dt);
    }
    // Aims at the middle of the rectangle, on a screen of W by H.
    void press(InputEvent::Kind k, eng::RectF r) { sdk->handlePointer({k, {r.x + r.w / 2, r.y + r.h / 2}, 0}, W, H); }
    void tap(eng::RectF r) {
        press(InputEvent::Kind::PointerDown, r);
        press(InputEvent::Kind::PointerUp, r);
    }
    // A template because the ad formats are separate types that offer the same four events. A
    // failure keeps its message, so a test can tell one cause from another.
    template <class Ad>
    void watchLoad(Ad& ad, Outcome& out) {
        ad.onAdLoaded.subscribe([&](eng::AdObject&, const eng::AdEventArgs&) { out.add("loaded"); });
        ad.onAdFailedToLoad.subscribe([&](eng::AdObject&, const eng::AdEventArgs& a) { out.add("failed:" + a.message); });
        ad.onAdOpening.subscribe([&](eng::AdObject&, const eng::AdEventArgs&) { out.add("opening"); });
        ad.onAdClosed.subscribe([&](eng::AdObject&, const eng::AdEventArgs&) { out.add("closed"); });
    }
    // A test interstitial, loaded and open on the screen.
    std::shared_ptr<eng::InterstitialAd> openInterstitial() {
        // Fill answers a load within 2 s, so 2.1 s is enough for any seed. The caller must keep
        // the returned pointer for as long as it needs the ad.
        make(AdsSdk::Mode::Fill);
        auto ad = sdk->createInterstitial(AdsSdk::kTestInterstitialUnit);
        ad->loadAd({});
        run(2.1);
        ad->show();
        sdk->advance(0);
        // An ASSERT would need a function returning void, so this only records the failure;
        // callers that depend on the open ad assert it again.
        EXPECT_TRUE(sdk->fullScreenOpen());
        return ad;
    }
    // Picks the words out of the mixed draw items, in drawing order, so tests can look for a text
    // without knowing where it is placed.
    std::vector<std::string> texts(const eng::DrawList& l) {
        std::vector<std::string> out;
        for (auto& item : l.items)
            if (auto* t = std::get_if<eng::DrawText>(&item)) out.push_back(t->text);
        return out;
    }
    static bool has(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }

    double dt = 1.0 / 60;
    std::unique_ptr<AdsSdk> sdk;
};

TEST_F(SdkTest, ModesDecideTheAnswerAndTheDelay) {
    struct Case {
        AdsSdk::Mode mode;
        std::string answer;
        double minDelay, maxDelay;
    };
    const std::vector<Case> cases = {
        {AdsSdk::Mode::Fill, "loaded", 0.5, 2},
        {AdsSdk::Mode::NoFill, "failed:No fill", 0.5, 2},
        {AdsSdk::Mode::Offline, "failed:Network error", 0.5, 2},
        {AdsSdk::Mode::Slow, "loaded", 4, 8},
    };
    // Three seeds per mode, since a single delay could fall inside the range by luck.
    for (const Case& c : cases) {
        for (uint64_t seed : {1u, 2u, 3u}) {
            // Names the mode's answer and the seed in any failure below, as all twelve rounds
            // share the same checks.
            SCOPED_TRACE(c.answer + " seed " + std::to_string(seed));
            make(c.mode, seed);
            bool initDone = false;
            std::thread::id initThread;
            sdk->initialize([&](const eng::InitStatus&) {
                initDone = true;
                initThread = std::this_thread::get_id();
            });
            Outcome out;
            auto ad = sdk->createInterstitial(AdsSdk::kTestInterstitialUnit);
            watchLoad(*ad, out);
            ad->loadAd(sdk->requestBuilder().addKeyword("game").build());
            double at = runUntil([&] { return !out.list().empty(); });
            EXPECT_EQ(out.list(), std::vector<std::string>{c.answer});
            // The lower bound forgives only rounding. The upper one allows a whole extra frame,
            // because a delay ending between two steps is seen at the later one.
            EXPECT_GE(at, c.minDelay - 1e-6);
            EXPECT_LE(at, c.maxDelay + dt);
            // Only a filled request leaves the ad ready; each kind of failure must leave it
            // unloaded.
            EXPECT_EQ(ad->isLoaded(), c.answer == "loaded");
            // Initialisation completes in every mode, offline included, from the worker.
            EXPECT_TRUE(initDone);
            EXPECT_EQ(initThread, sdk->workerThreadId());
        }
    }
}

TEST_F(SdkTest, SameSeedSameDelays) {
    // Each call starts a new SDK and makes four loads one after the other, so the whole sequence
    // drawn from the seed is compared and not just its first value.
    auto delays = [&](uint64_t seed) {
        make(AdsSdk::Mode::Fill, seed);
        std::vector<double> out;
        for (int i = 0; i < 4; ++i) {
            Outcome o;
            auto ad = sdk->createRewarded(AdsSdk::kTestRewardedUnit);
            ad->onAdLoaded.subscribe([&](eng::AdObject&, const eng::AdEventArgs&) { o.add("loaded"); });
            // runUntil returns clock time, and the clock runs on across the four loads, so the
            // start is subtracted to get each delay.
            double start = sdk->now();
            ad->loadAd({});
            out.push_back(runUntil([&] { return !o.list().empty(); }) - start);
        }
        return out;
    };
    // Exact equality of doubles holds here because both runs add the same frame steps from the
    // same starting point.
    EXPECT_EQ(delays(5), delays(5));
    EXPECT_NE(delays(5), delays(6));
}

// Without a worker thread (the web) the same events come at the same clock
// times, raised on the thread that advances the clock.
TEST_F(SdkTest, WithoutAWorkerTheSameEventsComeAtTheSameTimes) {
    for (AdsSdk::Mode mode : {AdsSdk::Mode::Fill, AdsSdk::Mode::NoFill, AdsSdk::Mode::Slow}) {
        auto timeline = [&](bool worker) {
            make(mode, 7, worker);
            std::vector<std::string> seen;
            std::set<std::thread::id> threads;
            // The clock time becomes part of the text, so comparing two lists checks the order,
            // the kind and the moment of each event together.
            auto note = [&](const std::string& what) {
                seen.push_back(what + "@" + std::to_string(sdk->now()));
                threads.insert(std::this_thread::get_id());
            };
            sdk->initialize([&](const eng::InitStatus&) { note("init"); });
            auto inter = sdk->createInterstitial(AdsSdk::kTestInterstitialUnit);
            auto rewarded = sdk->createRewarded(AdsSdk::kTestRewardedUnit);
            inter->onAdLoaded.subscribe([&](eng::AdObject&, const eng::AdEventArgs&) { note("inter loaded"); });
            inter->onAdFailedToLoad.subscribe([&](eng::AdObject&, const eng::AdEventArgs& a) { note("inter " + a.message); });
            rewarded->onAdLoaded.subscribe([&](eng::AdObject&, const eng::AdEventArgs&) { note("rewarded loaded"); });
            rewarded->onAdFailedToLoad.subscribe([&](eng::AdObject&, const eng::AdEventArgs& a) { note("rewarded " + a.message); });
            inter->loadAd({});
            rewarded->loadAd({});
            // Ten seconds outlast the slowest mode, whose answers take up to 8 s.
            run(10);
            // A set counts an id as 0 or 1: the stepping thread must be absent when there is a
            // worker and present when there is none.
            EXPECT_EQ(threads.count(std::this_thread::get_id()), worker ? 0u : 1u);
            return seen;
        };
        std::vector<std::string> withWorker = timeline(true), without = timeline(false);
        // One initialisation and one answer per ad make three. Without this check two empty
        // timelines would count as equal.
        EXPECT_EQ(withWorker.size(), 3u);
        EXPECT_EQ(without, withWorker);
    }
}

TEST_F(SdkTest, EventsComeFromTheWorkerOnlyWhenTheClockReachesThem) {
    make(AdsSdk::Mode::Fill);
    Outcome out;
    auto ad = sdk->createInterstitial("unit");
    watchLoad(*ad, out);
    ad->loadAd({});
    // Game time stands still: however long we wait, nothing is raised.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(out.list().empty());
    run(2.1);
    ASSERT_EQ(out.list(), std::vector<std::string>{"loaded"});
    ad->show();
    // A step of zero moves no game time but lets the events already due be raised, here the
    // opening.
    sdk->advance(0);
    tap(AdsSdk::closeButtonRect(W, H));
    sdk->advance(0);
    EXPECT_EQ(out.list(), (std::vector<std::string>{"loaded", "opening", "closed"}));
    // Comparing with a set of one id shows that all three events came from the worker, and none
    // from elsewhere.
    EXPECT_EQ(out.threads, std::set<std::thread::id>{sdk->workerThreadId()});
    EXPECT_NE(sdk->workerThreadId(), std::this_thread::get_id());
}

TEST_F(SdkTest, RealTimeClockRaisesOnItsOwn) {
    AdsSdk::Options o;
    o.clock = AdsSdk::Clock::RealTime;
    // Nobody calls advance in this test: with this clock the SDK has to move on by itself.
    sdk = std::make_unique<AdsSdk>(o);
    std::atomic<bool> done{false};
    sdk->initialize([&](const eng::InitStatus&) { done = true; });
    // Polls for about 3 s at most and stops as soon as the callback has run, so a quick machine
    // does not wait the full time.
    for (int i = 0; i < 300 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(done);
}

TEST_F(SdkTest, ANewerLoadOrADestroyDropsTheOlderAnswer) {
    make(AdsSdk::Mode::Fill);
    Outcome out;
    auto ad = sdk->createInterstitial("unit");
    watchLoad(*ad, out);
    ad->loadAd({});
    ad->loadAd({});
    // Longer than two full delays of 2 s, so a second answer would have shown up even if the loads
    // had been served one after the other.
    run(4.5);
    EXPECT_EQ(out.list(), std::vector<std::string>{"loaded"});  // one answer, for the newer load
    // Both calls count as loads, although only one was answered.
    EXPECT_EQ(sdk->loadCount("unit"), 2);
    auto gone = sdk->createInterstitial("gone");
    Outcome none;
    watchLoad(*gone, none);
    gone->loadAd({});
    // Destroyed while its answer is still on the way; the wait that follows covers the longest
    // delay, so a late answer would be caught.
    gone->destroy();
    run(2.1);
    EXPECT_TRUE(none.list().empty());
}

TEST_F(SdkTest, FullScreenAdTakesEveryInputAndClosesOnlyByItsButton) {
    make(AdsSdk::Mode::Fill);
    Outcome out;
    auto ad = sdk->createInterstitial("unit");
    watchLoad(*ad, out);
    ad->loadAd({});
    run(2.1);
    ad->show();
    EXPECT_FALSE(ad->isLoaded());  // shown once
    // The ad covers the screen from the call to show itself; no clock step is needed before it
    // takes input.
    ASSERT_TRUE(sdk->fullScreenOpen());
    using K = InputEvent::Kind;
    eng::RectF middle{W / 2.f, H / 2.f, 1, 1};
    eng::RectF close = AdsSdk::closeButtonRect(W, H);
    struct Step {
        K kind;
        eng::RectF where;
        bool taken;
        bool openAfter;
    };
    // One continuous sequence, not separate cases: each step starts from the state the last one
    // left. Closing needs a press and a release both on the button, and that closing release still
    // belongs to the ad, so it cannot reach the game beneath.
    const std::vector<Step> steps = {
        {K::PointerDown, middle, true, true},
        {K::PointerUp, close, true, true},  // released on the button, pressed elsewhere
        {K::PointerDown, close, true, true},
        {K::PointerMove, middle, true, true},
        {K::PointerUp, middle, true, true},  // pressed on the button, released elsewhere
        {K::Quit, middle, false, true},       // the window closing is never the ad's
        {K::PointerDown, close, true, true},
        {K::PointerUp, close, true, false},
        {K::PointerDown, middle, false, false},  // closed: input is the game's again
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        const Step& s = steps[i];
        // Built by hand instead of through press, because the return value, whether the ad took
        // the event, is part of the check.
        InputEvent e{s.kind, {s.where.x + s.where.w / 2, s.where.y + s.where.h / 2}, 0};
        EXPECT_EQ(sdk->handlePointer(e, W, H), s.taken);
        EXPECT_EQ(sdk->fullScreenOpen(), s.openAfter);
    }
    sdk->advance(0);
    EXPECT_EQ(out.list(), (std::vector<std::string>{"loaded", "opening", "closed"}));
}

TEST_F(SdkTest, BackKeyClosesAFullScreenAd) {
    make(AdsSdk::Mode::Fill);
    auto ad = sdk->createInterstitial("unit");
    ad->loadAd({});
    run(2.1);
    ad->show();
    // A single key event closes the ad and is reported as taken; its empty position plays no part.
    EXPECT_TRUE(sdk->handlePointer({InputEvent::Kind::Back, {}, 0}, W, H));
    EXPECT_FALSE(sdk->fullScreenOpen());
}

TEST_F(SdkTest, RewardedGrantsAfterItsCountdownAndNotWhenClosedEarly) {
    struct Case {
        double closeAfter;
        bool rewarded;
    };
    // The times lie on both sides of a 5 s countdown: 4.9 s is 294 frames and just too early, 5.1
    // s is 306 frames and enough.
    for (Case c : {Case{2.0, false}, Case{4.9, false}, Case{5.1, true}}) {
        SCOPED_TRACE(c.closeAfter);
        make(AdsSdk::Mode::Fill);
        Outcome out;
        auto ad = sdk->createRewarded(AdsSdk::kTestRewardedUnit);
        // Subscribes by hand instead of using watchLoad, so the list holds no "loaded" and begins
        // with the opening.
        ad->onAdOpening.subscribe([&](eng::AdObject&, const eng::AdEventArgs&) { out.add("opening"); });
        ad->onUserEarnedReward.subscribe(
            [&](eng::AdObject&, const eng::Reward& r) { out.add("reward:" + std::to_string(int(r.amount))); });
        ad->onAdClosed.subscribe([&](eng::AdObject&, const eng::AdEventArgs&) { out.add("closed"); });
        ad->loadAd({});
        run(2.1);
        ASSERT_TRUE(ad->isLoaded());
        ad->show();
        run(c.closeAfter);
        tap(AdsSdk::closeButtonRect(W, H));
        run(6);  // long past the countdown: a closed ad grants nothing late
        // The order counts too: the reward has to come before the close, so a listener to
        // onAdClosed already knows whether it was earned.
        std::vector<std::string> want = {"opening"};
        if (c.rewarded) want.push_back("reward:1");
        want.push_back("closed");
        EXPECT_EQ(out.list(), want);
    }
}

TEST_F(SdkTest, RewardedThatCannotShowSaysWhy) {
    make(AdsSdk::Mode::Fill);
    std::vector<std::string> why;
    // The handler runs on the SDK's worker while the vector belongs to the test's thread, hence a
    // lock of its own.
    std::mutex mu;
    auto ad = sdk->createRewarded("r");
    ad->onAdFailedToShow.subscribe([&](eng::AdObject&, const eng::AdEventArgs& a) {
        std::lock_guard<std::mutex> l(mu);
        why.push_back(a.message);
    });
    ad->show();  // not loaded
    auto other = sdk->createInterstitial("i");
    other->loadAd({});
    ad->loadAd({});
    run(2.1);
    // The interstitial must go first: it takes the screen, and the rewarded ad, loaded by now, is
    // refused for that reason alone.
    other->show();
    ad->show();  // another ad covers the screen
    sdk->advance(0);
    EXPECT_EQ(why, (std::vector<std::string>{"Ad is not ready", "Another ad is already showing"}));
    // The refused show leaves the ad that was already open in place.
    EXPECT_EQ(sdk->openFormat(), eng::AdFormat::Interstitial);
}

TEST_F(SdkTest, OverlayShowsTestAdsAndTheCountdown) {
    make(AdsSdk::Mode::Fill);
    eng::DrawList none;
    // With no ad on the screen the overlay adds nothing at all, so the game's picture stays as it
    // was.
    sdk->appendOverlay(none, W, H, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(none.items.empty());

    auto banner = sdk->createBanner(AdsSdk::kTestBannerUnit, eng::AdSize::SmartBanner, eng::AdPosition::Top);
    // The wish to be shown is remembered: the banner appears after its load without a second show.
    banner->show();
    EXPECT_FALSE(banner->isVisible());  // nothing to show until it loads
    banner->loadAd({});
    run(2.1);
    EXPECT_TRUE(banner->isVisible());
    eng::Sprite art;
    art.widthPx = 1920;
    art.heightPx = 150;
    // Smart banner: the full width at the top, on every screen shape; its two
    // ends (the picture, the button) keep the art's shape, only the plain strip
    // between them is stretched, and the badge's words stay on the left end.
    for (int w : {960, W, 1680}) {
        SCOPED_TRACE(w);
        eng::DrawList withBanner;
        sdk->appendOverlay(withBanner, w, H, &art, nullptr, nullptr, nullptr);
        std::vector<eng::DrawSprite> pieces;
        for (auto& item : withBanner.items)
            if (auto* p = std::get_if<eng::DrawSprite>(&item)) pieces.push_back(*p);
        // An ASSERT, since the checks below index three pieces and would read past a shorter list.
        ASSERT_EQ(pieces.size(), 3u);
        EXPECT_EQ(pieces.front().at.x, 0.f);
        EXPECT_EQ(pieces.back().at.x + pieces.back().size.x, float(w));
        // Each piece starts exactly where the one before it ends, so the strip has neither gap nor
        // overlap.
        EXPECT_EQ(pieces[0].at.x + pieces[0].size.x, pieces[1].at.x);
        EXPECT_EQ(pieces[1].at.x + pieces[1].size.x, pieces[2].at.x);
        for (const auto& p : pieces) EXPECT_LE(p.at.y + p.size.y, AdsSdk::bannerRect(w, H).h);
        // An end keeps its shape when its width follows from its height. A quarter of the 1920 px
        // art is 480 px; drawn 75 high instead of 150, it must be 240 wide, within one pixel.
        for (const auto* end : {&pieces.front(), &pieces.back()})
            EXPECT_NEAR(end->size.x, end->part.w * art.widthPx * end->size.y / art.heightPx, 1) << "an end stretched";
        // Stays false when the words are not drawn at all, so a missing badge fails like one that
        // runs over the end's edge.
        bool badge = false;
        for (auto& item : withBanner.items)
            if (auto* t = std::get_if<eng::DrawText>(&item); t && t->text == "Test Ad")
                badge = t->box.x >= 0 && t->box.x + t->box.w <= pieces.front().size.x;
        EXPECT_TRUE(badge) << "the badge's words on the left end";
    }
    eng::DrawList withBanner;
    sdk->appendOverlay(withBanner, W, H, &art, nullptr, nullptr, nullptr);
    EXPECT_TRUE(has(texts(withBanner), "Test Ad"));
    banner->hide();
    eng::DrawList hidden;
    sdk->appendOverlay(hidden, W, H, &art, nullptr, nullptr, nullptr);
    EXPECT_TRUE(hidden.items.empty());

    auto ad = sdk->createRewarded(AdsSdk::kTestRewardedUnit);
    ad->loadAd({});
    run(2.1);
    ad->show();
    // After 1.5 s of the 5 s countdown 3.5 s are left, which the overlay rounds up to 4.
    run(1.5);
    eng::DrawList open;
    sdk->appendOverlay(open, W, H, nullptr, nullptr, nullptr, nullptr);
    auto t = texts(open);
    EXPECT_TRUE(has(t, "Test Ad"));
    EXPECT_TRUE(has(t, "Reward in 4 s"));
    EXPECT_TRUE(has(t, "X"));  // the close button, drawn without art
    // Brings the total to 5.5 s, past the countdown, while the ad is still open.
    run(4);
    eng::DrawList earned;
    sdk->appendOverlay(earned, W, H, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(has(texts(earned), "Reward earned - close the ad"));
}

// The banner's corner is where the close button would be a moment later: the
// button sits below the banner's strip and beside the card, both are at least
// a comfortable tap target, on every landscape screen.
TEST_F(SdkTest, CloseButtonClearOfTheBannerAndBigEnoughToTap) {
    auto ad = openInterstitial();
    ASSERT_TRUE(sdk->fullScreenOpen());
    eng::Sprite card;
    card.widthPx = 1400;
    card.heightPx = 900;
    // Shapes from 4:3 to 21:9, with small and large ones among them, as the layout depends on both
    // the width and the height.
    const std::pair<int, int> screens[] = {{960, 720}, {1280, 720}, {1600, 720}, {1680, 720}, {2400, 1080}, {640, 480}};
    for (auto [w, h] : screens) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The minimum is given in density-independent units; dp turns it into pixels for this
        // screen.
        float touch = AdsSdk::kMinTouchDp * AdsSdk::dp(w, h);
        eng::RectF banner = AdsSdk::bannerRect(w, h), close = AdsSdk::closeButtonRect(w, h);
        EXPECT_GE(banner.h, touch);
        EXPECT_GE(close.w, touch);
        EXPECT_GE(close.h, touch);
        EXPECT_GE(close.y, banner.y + banner.h) << "below where the banner was";
        EXPECT_LE(close.x + close.w, float(w));
        eng::DrawList open;
        sdk->appendOverlay(open, w, h, nullptr, &card, nullptr, nullptr);
        // Points into the list's own items, so it is good only while open lives, within this
        // round. The card is recognised by its sprite's address.
        const eng::DrawSprite* drawn = nullptr;
        for (auto& item : open.items)
            if (auto* d = std::get_if<eng::DrawSprite>(&item); d && d->sprite == &card) drawn = d;
        ASSERT_NE(drawn, nullptr);
        // A sprite's position is that of its pivot, so the left edge comes first and then the
        // width. At x 640 with pivot 0.5 and width 1000, the card runs from 140 to 1140.
        float right = drawn->at.x - card.pivot.x * drawn->size.x + drawn->size.x;
        EXPECT_LT(right, close.x) << "the card ends before the close button";
    }
}

// An open ad's card is not made ahead: until the renderer has its picture the
// overlay holds the dim and the close button alone (no card, none of its
// words), then the card with its words; the ad is open all along.
TEST_F(SdkTest, AnOpenAdsCardShowsOnceItsPictureIsMade) {
    struct Maker : eng::Renderer {
        bool made = false;
        std::vector<const eng::Sprite*> asked;
        void draw(const eng::DrawList&) override {}
        bool saveScreenshot(const std::string&) override { return false; }
        void present() override {}
        eng::Vec2 measureText(const std::string&, float) override { return {}; }
        bool artReady(const eng::DrawSprite& d) override {
            asked.push_back(d.sprite);
            return made;
        }
    } maker;
    auto ad = openInterstitial();
    ASSERT_TRUE(sdk->fullScreenOpen());
    eng::Sprite card, close;
    card.widthPx = 1400;
    card.heightPx = 900;
    close.widthPx = close.heightPx = 88;
    auto sprites = [](const eng::DrawList& l) {
        std::vector<const eng::Sprite*> out;
        for (auto& item : l.items)
            if (auto* d = std::get_if<eng::DrawSprite>(&item)) out.push_back(d->sprite);
        return out;
    };
    eng::DrawList coming;
    sdk->appendOverlay(coming, W, H, nullptr, &card, nullptr, &close, &maker);
    // The close button comes before the card is ready, so a player can leave the ad while its
    // picture is still being made.
    EXPECT_EQ(sprites(coming), std::vector<const eng::Sprite*>{&close});
    EXPECT_TRUE(texts(coming).empty());
    // Only the card's readiness is asked for, and once per overlay. This has to be checked before
    // the second call, which may add to the list.
    EXPECT_EQ(maker.asked, std::vector<const eng::Sprite*>{&card});
    maker.made = true;
    eng::DrawList shown;
    sdk->appendOverlay(shown, W, H, nullptr, &card, nullptr, &close, &maker);
    // The order is the drawing order: the card first, the close button after it and so on top.
    EXPECT_EQ(sprites(shown), (std::vector<const eng::Sprite*>{&card, &close}));
    EXPECT_TRUE(has(texts(shown), "Test interstitial"));
}

TEST_F(SdkTest, BannerTapRaisesItsEventsAndIsTaken) {
    make(AdsSdk::Mode::Fill);
    Outcome out;
    auto b = sdk->createBanner("b", eng::AdSize::SmartBanner, eng::AdPosition::Top);
    b->onAdOpening.subscribe([&](eng::AdObject&, const eng::AdEventArgs&) { out.add("opening"); });
    b->onAdLeavingApplication.subscribe([&](eng::AdObject&, const eng::AdEventArgs&) { out.add("leaving"); });
    b->onAdClosed.subscribe([&](eng::AdObject&, const eng::AdEventArgs&) { out.add("closed"); });
    eng::RectF strip = AdsSdk::bannerRect(W, H);
    // The strip's rectangle can be worked out without a banner, but a press inside it is left to
    // the game until one is visible.
    EXPECT_FALSE(sdk->handlePointer({InputEvent::Kind::PointerDown, {10, 10}, 0}, W, H));  // no banner yet
    b->loadAd({});
    b->show();
    run(2.1);
    tap(strip);
    // 20 pixels under the strip the press is the game's again, so a banner takes input only within
    // its own area.
    EXPECT_FALSE(sdk->handlePointer({InputEvent::Kind::PointerDown, {10, strip.h + 20}, 0}, W, H));  // below it
    sdk->advance(0);
    // A single tap gives all three events in this order; the later press below the strip adds
    // none.
    EXPECT_EQ(out.list(), (std::vector<std::string>{"opening", "leaving", "closed"}));
}

TEST_F(SdkTest, RecordsWhatTheGameAskedFor) {
    make(AdsSdk::Mode::Fill);
    sdk->setMediationConsent(false);
    // The second call overrides the first, and the value read back must be the latest.
    sdk->setMediationConsent(true);
    sdk->setiOSAppPauseOnBackground(true);
    // A missing callback is allowed, and each call is counted, repeated ones included.
    sdk->initialize(nullptr);
    sdk->initialize(nullptr);
    eng::AdRequest r = sdk->requestBuilder().addKeyword("game").addExtra("npa", "1").build();
    auto a = sdk->createInterstitial("A");
    a->loadAd(r);
    a->loadAd(r);
    // The ad is dropped as soon as this line ends; its load is counted all the same.
    sdk->createRewarded("R")->loadAd(r);
    EXPECT_EQ(sdk->mediationConsent(), true);
    EXPECT_EQ(sdk->pauseOnBackground(), true);
    EXPECT_EQ(sdk->initializeCalls(), 2);
    // Built once and used for three loads: the record follows calls to build, not loads. An
    // ASSERT, because the next lines read entry 0.
    ASSERT_EQ(sdk->requestsBuilt().size(), 1u);
    EXPECT_EQ(sdk->requestsBuilt()[0].keywords, std::vector<std::string>{"game"});
    EXPECT_EQ(sdk->requestsBuilt()[0].extras.at("npa"), "1");
    EXPECT_EQ(sdk->loadCount("A"), 2);
    EXPECT_EQ(sdk->loadCount("R"), 1);
    EXPECT_EQ(AdsSdk::parseMode("offline"), AdsSdk::Mode::Offline);
    // An unknown word gives no mode at all rather than falling back to a default.
    EXPECT_EQ(AdsSdk::parseMode("sometimes"), std::nullopt);
}

TEST_F(SdkTest, AnAdOutlivingItsSdkIsHarmless) {
    make(AdsSdk::Mode::Fill);
    auto ad = sdk->createRewarded("r");
    ad->onAdLoaded.subscribe([](eng::AdObject&, const eng::AdEventArgs&) { FAIL() << "raised after the SDK ended"; });
    ad->loadAd({});
    // Ends the SDK while a load is pending and the ad is still held. Afterwards loadAd and show
    // must do nothing, and the first load's answer must never arrive.
    sdk.reset();
    ad->loadAd({});
    ad->show();
    EXPECT_FALSE(ad->isLoaded());
}

}  // namespace

namespace {

// A long run asks for thousands of ads: the SDK keeps only the newest records,
// in order, and still counts every load.
TEST_F(SdkTest, RecordsStayBoundedOverALongRun) {
    make(AdsSdk::Mode::Offline);
    // More than three times the limit, and no multiple of it, so old records are dropped again and
    // again and the end does not fall on a round boundary.
    const int total = int(AdsSdk::kRecordsKept) * 3 + 7;
    for (int i = 0; i < total; ++i) {
        auto ad = sdk->createInterstitial(i % 2 ? "odd" : "even");
        ad->loadAd(sdk->requestBuilder().addKeyword(std::to_string(i)).build());
        // Shorter than a frame, so it makes exactly one step. The ad is let go at the end of each
        // round, well before its answer is due after 0.5 s or more.
        run(0.01);
    }
    auto loads = sdk->loads();
    auto requests = sdk->requestsBuilt();
    ASSERT_EQ(loads.size(), AdsSdk::kRecordsKept);
    ASSERT_EQ(requests.size(), AdsSdk::kRecordsKept);
    EXPECT_EQ(requests.back().keywords, std::vector<std::string>{std::to_string(total - 1)});
    // The oldest record kept is the limit's distance from the end. If 100 were kept, total would
    // be 307 and the records would run from 206 + 1 to 306.
    EXPECT_EQ(loads.front().request.keywords,
              std::vector<std::string>{std::to_string(total - int(AdsSdk::kRecordsKept))});
    // The counts per unit are not cut along with the records: both units together still give every
    // load made.
    EXPECT_EQ(sdk->loadCount("odd") + sdk->loadCount("even"), total);
}

}  // namespace
