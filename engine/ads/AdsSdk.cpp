// The simulated ads SDK: one shared core (state, records, a timeline of jobs)
// and a worker thread that runs the jobs -- every event is raised from there.
#include "ads/AdsSdk.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <string_view>

#include "core/Errors.h"
#include "core/Random.h"
#include "platform/Platform.h"
#include "render/DrawList.h"

namespace eng {

namespace detail {

// ================================================================ [SECTION] core

struct AdsCore {
    // Work put off to a moment on the core's clock. `due` is in the seconds that clockNow()
    // counts, and `seq` is the order of pushing, which decides between jobs due at the same
    // instant.
    struct Job {
        double due;
        uint64_t seq;
        std::function<void()> fn;  // runs on the worker, without the lock
    };

    explicit AdsCore(const AdsSdk::Options& o) : options(o), mode(o.mode), rng(o.seed) {
        start = std::chrono::steady_clock::now();
        if (!o.worker) return;
        // The thread starts in the constructor's body, when every member that run() touches is
        // already built, and after `start` is set, from which real time is counted.
        worker = std::thread([this] { run(); });
        workerId = worker.get_id();
    }

    // Ends the timeline: a job already running finishes, the waiting ones are dropped without
    // their events, and push() takes no more. The join comes after the lock is let go, because the
    // worker needs that lock to leave its loop.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(mu);
            stopping = true;
            // Jobs and the open ad hold ads, and ads hold this core: let go of them.
            jobs.clear();
            fullScreen.reset();
        }
        wake.notify_all();
        if (worker.joinable()) worker.join();
    }

    double clockNow() const {  // under the lock
        if (options.clock == AdsSdk::Clock::GameTime) return gameTime;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // Keeps `jobs` sorted by (due, seq). The new job has the highest seq, so it lands behind those
    // due at the same time: two jobs pushed with delay 0 at game time 5.0 run in the order of
    // pushing. A negative delay counts as 0.
    void push(double delay, std::function<void()> fn) {  // under the lock
        if (stopping) return;
        Job j{clockNow() + std::max(0.0, delay), seq++, std::move(fn)};
        auto at = std::upper_bound(jobs.begin(), jobs.end(), j,
                                   [](const Job& a, const Job& b) { return a.due < b.due || (a.due == b.due && a.seq < b.seq); });
        jobs.insert(at, std::move(j));
        // With the real clock the worker may be asleep until a later job's time, so it is woken to
        // look at the new front. With game time it sleeps until advance() asks.
        if (options.clock == AdsSdk::Clock::RealTime) wake.notify_all();
    }

    // Runs every job due now, in (due, seq) order, jobs added meanwhile included.
    void runDue(std::unique_lock<std::mutex>& lock) {
        while (!stopping && !jobs.empty() && jobs.front().due <= clockNow()) {
            // The job is taken out of the list before the lock is dropped: its fn may push others,
            // which moves the elements of `jobs`. Running it unlocked lets an event handler call
            // load() or show(), which take the same mutex.
            Job j = std::move(jobs.front());
            jobs.erase(jobs.begin());
            lock.unlock();
            j.fn();
            lock.lock();
        }
    }

    void run() {
        std::unique_lock<std::mutex> lock(mu);
        while (!stopping) {
            if (options.clock == AdsSdk::Clock::GameTime) {
                // Game time stands still between calls of advance(), so the worker waits for a
                // request there and not for a moment.
                wake.wait(lock, [&] { return stopping || pumpDone != pumpAsked; });
                if (stopping) break;
                runDue(lock);
                // runDue() comes back with the lock held and has just compared the front job with
                // the current game time. A request made while a job ran unlocked is therefore
                // served too, and can be marked done here.
                pumpDone = pumpAsked;
                pumped.notify_all();
            } else {
                // With no job there is no time to wait for; push() or stop() wakes it. A wake
                // without cause does no harm, since runDue() checks the front job again.
                if (jobs.empty()) wake.wait(lock);
                else {
                    auto dueAt = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                             std::chrono::duration<double>(jobs.front().due));
                    wake.wait_until(lock, dueAt);
                }
                runDue(lock);
            }
        }
        // Releases an advance() still waiting for its request when the worker stops.
        pumpDone = pumpAsked;
        pumped.notify_all();
    }

    // A mode set for the unit wins over the common one. Call it under the lock, as setUnitMode()
    // may change the map.
    AdsSdk::Mode modeFor(const std::string& unit) const {
        auto it = unitModes.find(unit);
        return it == unitModes.end() ? mode : it->second;
    }

    // Seconds until a load answers: 4 to 8 in Slow mode, 0.5 to 2 in the others, failures
    // included. Each call draws from the shared `rng`, so the delays depend on the seed and on the
    // order of the loads.
    double loadDelay(AdsSdk::Mode m) {
        return m == AdsSdk::Mode::Slow ? rng.range(4.f, 8.f) : rng.range(0.5f, 2.f);
    }

    // Opens a full-screen ad (under the lock): the overlay shows at once.
    void open(const std::shared_ptr<AdObject>& ad) {
        fullScreen = ad;
        openedAt = clockNow();
        // Gives each showing its own number, so that a reward job left over from an earlier
        // showing of the same ad can tell that it is out of date.
        ++openSerial;
        rewardGranted = false;
        closePressed = false;
    }

    AdsSdk::Options options;
    // Guards the core's changing state and also the ads' own flags (loaded_, loading_, shown_,
    // destroyed_), which the worker and the game's thread both use. It is not recursive: raise no
    // event while holding it.
    mutable std::mutex mu;
    std::condition_variable wake, pumped;
    std::thread worker;
    // Kept apart from `worker`, whose own id is gone once it is joined.
    std::thread::id workerId;
    std::chrono::steady_clock::time_point start;
    bool stopping = false;
    double gameTime = 0;
    // The handshake of advance() and the worker: advance() raises pumpAsked and waits until
    // pumpDone has caught up with it.
    uint64_t pumpAsked = 0, pumpDone = 0;
    std::vector<Job> jobs;
    uint64_t seq = 0;

    AdsSdk::Mode mode;
    std::map<std::string, AdsSdk::Mode> unitModes;
    Random rng;

    // On screen.
    std::vector<std::weak_ptr<BannerView>> banners;
    // A strong reference: the open ad lives on even if the game lets go of it. The banners are
    // held weakly, so listing one here does not keep it alive.
    std::shared_ptr<AdObject> fullScreen;
    double openedAt = 0;
    uint64_t openSerial = 0;
    bool rewardGranted = false;
    bool closePressed = false;
    std::weak_ptr<BannerView> bannerPressed;

    // Records: the newest requests and loads, so that a long run holds no more
    // of them than a test reads; loads are counted by unit over the whole run.
    int initCalls = 0;
    std::optional<bool> consent, pauseOnBackground;
    std::deque<AdRequest> requests;
    std::deque<AdsSdk::LoadRecord> loads;
    std::map<std::string, int> loadsByUnit;

    // Appends a record, dropping the oldest one once kRecordsKept are held. Call it under the
    // lock.
    template <class T>
    static void keep(std::deque<T>& records, T record) {
        if (records.size() >= AdsSdk::kRecordsKept) records.pop_front();
        records.push_back(std::move(record));
    }
};

}  // namespace detail

using detail::AdsCore;


// ================================================================ [SECTION] requests and ad objects

AdRequest AdRequestBuilder::build() {
    std::lock_guard<std::mutex> lock(core_->mu);
    AdsCore::keep(core_->requests, request_);
    return request_;
}

// Records the request, fixes the outcome and delay at once, and leaves the answer to a job. A
// later setMode() does not change a load already on its way. Loading again makes a ready ad
// unready until the new answer, so a visible banner disappears meanwhile.
void AdObject::load(const AdRequest& request) {
    AdsCore* core = core_.get();
    std::lock_guard<std::mutex> lock(core->mu);
    if (destroyed_ || core->stopping) return;
    AdsCore::keep(core->loads, AdsSdk::LoadRecord{unit_, request, format_});
    ++core->loadsByUnit[unit_];
    loaded_ = false;
    loading_ = true;
    // Numbers this load. If load() is called twice, the jobs carry 1 and 2; the first finds
    // loadSerial_ at 2 and ends without an event, so one answer arrives and not two.
    uint64_t serial = ++loadSerial_;
    AdsSdk::Mode m = core->modeFor(unit_);
    double delay = core->loadDelay(m);
    std::shared_ptr<AdObject> self = shared_from_this();
    // The raw `core` stays valid in the job because `self` keeps the ad alive and the ad holds the
    // core.
    core->push(delay, [core, self, serial, m] {
        {
            // The lock covers just the change of state. It is released before the event is raised,
            // so a handler may call load() or show() on this ad.
            std::lock_guard<std::mutex> l(core->mu);
            // Destroyed, or a newer load took over: this answer is dropped.
            if (self->destroyed_ || self->loadSerial_ != serial) return;
            self->loading_ = false;
            self->loaded_ = m == AdsSdk::Mode::Fill || m == AdsSdk::Mode::Slow;
        }
        AdEventArgs args;
        if (m == AdsSdk::Mode::NoFill) args.message = AdsSdk::kNoFillMessage;
        if (m == AdsSdk::Mode::Offline) args.message = AdsSdk::kNetworkErrorMessage;
        // Success is told by the lack of a message, so both failure messages must be non-empty.
        bool ok = args.message.empty();
        // The events belong to the concrete ad types, so format_ picks the cast; it must match the
        // type the object was made as.
        switch (self->format_) {
            case AdFormat::Banner: {
                auto& b = static_cast<BannerView&>(*self);
                (ok ? b.onAdLoaded : b.onAdFailedToLoad).raise(b, args);
                break;
            }
            case AdFormat::Interstitial: {
                auto& i = static_cast<InterstitialAd&>(*self);
                (ok ? i.onAdLoaded : i.onAdFailedToLoad).raise(i, args);
                break;
            }
            case AdFormat::Rewarded: {
                auto& r = static_cast<RewardedAd&>(*self);
                (ok ? r.onAdLoaded : r.onAdFailedToLoad).raise(r, args);
                break;
            }
        }
    });
}

bool AdObject::loadedNow() const {
    std::lock_guard<std::mutex> lock(core_->mu);
    return loaded_ && !destroyed_;
}

// Takes the ad out of use: a pending load answer is dropped, and a pending reward finds the ad no
// longer open. An event job already queued for showing it still runs.
void AdObject::destroyNow() {
    std::lock_guard<std::mutex> lock(core_->mu);
    destroyed_ = true;
    loaded_ = loading_ = false;
    if (core_->fullScreen.get() == this) core_->fullScreen.reset();  // closes without events
}

// May be called before the load has finished: the banner then appears once the load succeeds.
void BannerView::show() {
    std::lock_guard<std::mutex> lock(core_->mu);
    if (!destroyed_) shown_ = true;
}

void BannerView::hide() {
    std::lock_guard<std::mutex> lock(core_->mu);
    shown_ = false;
}

bool BannerView::isVisible() const {
    std::lock_guard<std::mutex> lock(core_->mu);
    return shown_ && loaded_ && !destroyed_;
}

// An ad that is not ready, or one asked for while another is open, is ignored without an event,
// unlike a rewarded ad. The overlay opens during the call; onAdOpening follows from a job, since
// the lock is held here.
void InterstitialAd::show() {
    AdsCore* core = core_.get();
    std::lock_guard<std::mutex> lock(core->mu);
    if (!(loaded_ && !destroyed_) || core->fullScreen || core->stopping) return;
    loaded_ = false;  // an ad is shown once
    auto self = std::static_pointer_cast<InterstitialAd>(shared_from_this());
    core->open(self);
    core->push(0, [self] { self->onAdOpening.raise(*self, {}); });
}

// Opens the ad and queues its opening event and its reward. Unlike an interstitial, it reports a
// refusal through onAdFailedToShow.
void RewardedAd::show() {
    AdsCore* core = core_.get();
    std::lock_guard<std::mutex> lock(core->mu);
    if (core->stopping) return;
    auto self = std::static_pointer_cast<RewardedAd>(shared_from_this());
    if (!(loaded_ && !destroyed_) || core->fullScreen) {
        // Not being ready is reported first: an unloaded ad asked for while another is open gives
        // "Ad is not ready".
        AdEventArgs args{!(loaded_ && !destroyed_) ? "Ad is not ready" : "Another ad is already showing"};
        core->push(0, [self, args] { self->onAdFailedToShow.raise(*self, args); });
        return;
    }
    loaded_ = false;  // an ad is shown once
    core->open(self);
    // Read after open(), which has just raised it, so it is the number of this showing.
    uint64_t serial = core->openSerial;
    core->push(0, [self] { self->onAdOpening.raise(*self, {}); });
    // Pushed after the opening event, so the reward comes second even with rewardSeconds at 0. An
    // ad closed at once, then loaded and shown again, is `fullScreen` once more, but its serial
    // has moved on, so the first showing's job grants nothing.
    core->push(core->options.rewardSeconds, [core, self, serial] {
        {
            std::lock_guard<std::mutex> l(core->mu);
            // Closed early: no reward.
            if (core->fullScreen != self || core->openSerial != serial || core->rewardGranted) return;
            core->rewardGranted = true;
        }
        self->onUserEarnedReward.raise(*self, Reward{"Test reward", 1});
    });
}

// ================================================================ [SECTION] the SDK

AdsSdk::AdsSdk() : AdsSdk(Options{}) {}

AdsSdk::AdsSdk(Options options) : core_(std::make_shared<AdsCore>(options)) {}

// Ads the game still holds keep the core alive after this, but it is stopped: their load() and
// show() no longer queue anything.
AdsSdk::~AdsSdk() { core_->stop(); }

// Matches the lower-case words exactly; the caller decides what to do with any other text.
std::optional<AdsSdk::Mode> AdsSdk::parseMode(const std::string& text) {
    if (text == "fill") return Mode::Fill;
    if (text == "nofill") return Mode::NoFill;
    if (text == "offline") return Mode::Offline;
    if (text == "slow") return Mode::Slow;
    return std::nullopt;
}

void AdsSdk::setMode(Mode m) {
    std::lock_guard<std::mutex> lock(core_->mu);
    core_->mode = m;
}

AdsSdk::Mode AdsSdk::mode() const {
    std::lock_guard<std::mutex> lock(core_->mu);
    return core_->mode;
}

void AdsSdk::setUnitMode(const std::string& unit, Mode m) {
    std::lock_guard<std::mutex> lock(core_->mu);
    core_->unitModes[unit] = m;
}

// Every call counts and gets its own callback. It comes from a job, on the worker or, without one,
// inside advance().
void AdsSdk::initialize(std::function<void(const InitStatus&)> onComplete) {
    std::lock_guard<std::mutex> lock(core_->mu);
    ++core_->initCalls;
    // Offline too: initialisation completes, only the ads fail.
    core_->push(kInitSeconds, [f = std::move(onComplete)] {
        if (f) f(InitStatus{});
    });
}

void AdsSdk::setMediationConsent(bool consent) {
    std::lock_guard<std::mutex> lock(core_->mu);
    core_->consent = consent;
}

void AdsSdk::setiOSAppPauseOnBackground(bool pause) {
    std::lock_guard<std::mutex> lock(core_->mu);
    core_->pauseOnBackground = pause;
}

AdRequestBuilder AdsSdk::requestBuilder() { return AdRequestBuilder(core_); }

std::shared_ptr<BannerView> AdsSdk::createBanner(const std::string& unit, AdSize size, AdPosition position) {
    std::shared_ptr<BannerView> b(new BannerView(core_, unit, size, position));
    std::lock_guard<std::mutex> lock(core_->mu);
    // Entries of banners that no longer exist are cleared out here, so the list does not grow with
    // each one made. The order of creation matters: the first visible banner is the one drawn and
    // pressed.
    std::erase_if(core_->banners, [](auto& w) { return w.expired(); });
    core_->banners.push_back(b);
    return b;
}

std::shared_ptr<InterstitialAd> AdsSdk::createInterstitial(const std::string& unit) {
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(core_, unit));
}

std::shared_ptr<RewardedAd> AdsSdk::createRewarded(const std::string& unit) {
    return std::shared_ptr<RewardedAd>(new RewardedAd(core_, unit));
}

// ================================================================ [SECTION] clock

void AdsSdk::advance(double dt) {
    AdsCore& c = *core_;
    if (!c.options.worker) {
        // No worker: the events due are raised here, as the worker would.
        std::unique_lock<std::mutex> lock(c.mu);
        if (c.options.clock == Clock::GameTime) c.gameTime += std::max(0.0, dt);
        // The handlers run on the caller's thread here. With the real clock `dt` plays no part,
        // and jobs come due by the time that has really passed.
        c.runDue(lock);
        return;
    }
    if (c.options.clock != Clock::GameTime) return;
    // On the worker this call would wait below for a request that the worker itself has to serve,
    // and would not return.
    if (std::this_thread::get_id() == c.workerId)
        programmerError("AdsSdk::advance() called from an ad event handler; call it from the main thread's frame");
    std::unique_lock<std::mutex> lock(c.mu);
    if (c.stopping) return;
    c.gameTime += std::max(0.0, dt);
    // Nothing due: the worker would find nothing to do, so it sleeps on.
    if (c.jobs.empty() || c.jobs.front().due > c.gameTime) return;
    // Asks the worker for one pass and waits for it, so the events due by this frame have been
    // raised when advance() returns. With pumpAsked at 4 the request is number 5, and the wait
    // ends when pumpDone reaches 5 or the core stops.
    uint64_t ask = ++c.pumpAsked;
    c.wake.notify_all();
    c.pumped.wait(lock, [&] { return c.pumpDone >= ask || c.stopping; });
}

double AdsSdk::now() const {
    std::lock_guard<std::mutex> lock(core_->mu);
    return core_->clockNow();
}

// ================================================================ [SECTION] on screen

float AdsSdk::dp(int screenW, int screenH) { return float(std::min(screenW, screenH)) / 400.f; }

// The strip at the top of the screen; callers move it down for a banner at the bottom. It is at
// least 32 pixels high, however small the screen.
RectF AdsSdk::bannerRect(int screenW, int screenH) {
    // Smart banner: the full width, a standard banner's height, never below a
    // comfortable tap target.
    float h = std::round(std::max(kBannerDp, kMinTouchDp) * dp(screenW, screenH));
    return {0, 0, float(screenW), std::max(h, 32.f)};
}

// A square below the height of a top banner, whether or not one is there, with a margin of 0.3 of
// its side. At its smallest side of 48 the margin is 14, so on a screen 800 wide it starts at x =
// 738. Drawing and hit testing both use this box.
RectF AdsSdk::closeButtonRect(int screenW, int screenH) {
    float s = std::max(48.f, std::ceil(kMinTouchDp * dp(screenW, screenH)));
    float m = std::round(s * 0.3f);
    return {float(screenW) - s - m, bannerRect(screenW, screenH).h + m, s, s};
}

namespace {

const Color kInk{1, 1, 1, 1};
const Color kSlate{0.27f, 0.29f, 0.31f, 1};  // text on the light parts of the test-ad art
const Color kDim{0.05f, 0.04f, 0.03f, 0.88f};
const Color kPanel{0.93f, 0.94f, 0.95f, 1};
const Color kPanelInk{0.18f, 0.22f, 0.26f, 1};
const Color kBannerFill{0.86f, 0.88f, 0.9f, 1};
const Color kCloseFill{0.3f, 0.32f, 0.34f, 1};

// `art` drawn to fill `box`; its pivot is measured from the left and the bottom.
void drawArt(DrawList& list, const Sprite& art, RectF box) {
    // The list keeps a pointer to the art, which must outlive its drawing. Screen y runs
    // downwards, so the pivot's height is flipped: pivot (0.5, 0.25) in a 100 x 40 box at the
    // origin lands at (50, 30).
    DrawSprite& s = list.add<DrawSprite>();
    s.sprite = &art;
    s.at = {box.x + art.pivot.x * box.w, box.y + (1 - art.pivot.y) * box.h};
    s.size = {box.w, box.h};
}

// The largest box of the art's shape that fits in `area`, centred.
RectF fit(RectF area, float artW, float artH) {
    // Art without a size has no shape to keep and would divide by zero, so it gets the whole area.
    // Otherwise the tighter side decides: 1400 x 900 art in a 960 x 400 area is scaled by 0.444 to
    // about 622 x 400.
    if (artW <= 0 || artH <= 0) return area;
    float k = std::min(area.w / artW, area.h / artH);
    float w = artW * k, h = artH * k;
    return {area.x + (area.w - w) / 2, area.y + (area.h - h) / 2, w, h};
}

// The test banner's art across the whole strip without stretching its pictures:
// the left end (the picture and the badge, up to `kBannerLeft` of its width)
// and the right end (the button, from `kBannerRight`) at the art's own shape,
// scaled to the strip's height; the plain strip between them stretched or
// squeezed to fill the width. Pieces of one raster of the art at that height.
constexpr float kBannerLeft = 280.f / 1920, kBannerRight = 1560.f / 1920;

// The size of the whole art when scaled to the strip's height, whatever the strip's width: 1920 x
// 150 art in a strip 60 high is 768 x 60. Art without a height gives width 0, and the middle piece
// then fills the strip.
Vec2 bannerWhole(const Sprite& art, RectF box) {
    float k = art.heightPx > 0 ? box.h / art.heightPx : 0;
    return {art.widthPx * k, box.h};
}

void drawBannerArt(DrawList& list, const Sprite& art, RectF box) {
    Vec2 whole = bannerWhole(art, box);
    // Half the strip is the limit for each end, so they cannot overlap on a narrow screen. With
    // the whole at 768 and a strip of 1000, the left end takes 112 pixels, the right one 144, and
    // the middle is stretched over the 744 between.
    float left = std::round(std::min(whole.x * kBannerLeft, box.w / 2));
    float right = std::round(std::min(whole.x * (1 - kBannerRight), box.w / 2));
    auto piece = [&](float from, float to, float u0, float du) {
        if (to <= from || du <= 0) return;
        DrawSprite& d = list.add<DrawSprite>();
        d.sprite = &art;
        d.piece = true;
        d.at = {from, box.y};
        d.size = {to - from, box.h};
        d.part = {u0, 0, du, 1};
        d.whole = whole;
    };
    piece(box.x, box.x + left, 0, kBannerLeft);
    piece(box.x + left, box.x + box.w - right, kBannerLeft, kBannerRight - kBannerLeft);
    piece(box.x + box.w - right, box.x + box.w, kBannerRight, 1 - kBannerRight);
}

void text(DrawList& list, std::string_view t, RectF box, float size, Color color, Align align = Align::Center) {
    DrawText& d = list.add<DrawText>();
    d.text.assign(t);
    d.box = box;
    d.sizePx = size;
    d.color = color;
    d.align = align;
    if (color.r + color.g + color.b > 2.2f) {  // light text gets a dark edge; dark text stands as it is
        d.outline = {0, 0, 0, 0.6f};
        // The edge is 6% of the text size but at least one pixel: size 50 gives 3, size 10 gives
        // 1.
        d.outlinePx = std::max(1.f, size * 0.06f);
    }
}

void drawClose(DrawList& list, const Sprite* closeArt, RectF close) {
    if (closeArt) {
        drawArt(list, *closeArt, close);
        return;
    }
    // The button is square, so a corner radius of half its width makes a disc.
    list.add<DrawRect>() = DrawRect{close, kCloseFill, close.w / 2};
    text(list, "X", close, close.h * 0.6f, kInk);
}

}  // namespace

// The full-screen card's space: clear of the close button on its right.
RectF cardArea(int w, int h) {
    RectF close = AdsSdk::closeButtonRect(w, h);
    // The card stops at 96% of the width or 0.3 of a button's width before the button, whichever
    // comes first. With a 48 wide button at x = 738 on a screen 800 wide, that is 723.6 and not
    // 768.
    float cardLeft = float(w) * 0.04f, cardRight = std::min(float(w) * 0.96f, close.x - close.w * 0.3f);
    return {cardLeft, float(h) * 0.12f, cardRight - cardLeft, float(h) * 0.8f};
}

// Lists the banner's and close button's art with the sizes appendOverlay() draws them at, without
// places. The two must agree, or a raster made from this list is the wrong size for the drawing.
// Art that is null is left out.
void AdsSdk::overlayArt(std::vector<DrawSprite>& out, int w, int h, const Sprite* bannerArt, const Sprite* closeArt) {
    auto add = [&](const Sprite* art, RectF box) {
        if (!art) return;
        DrawSprite d;
        d.sprite = art;
        d.size = {box.w, box.h};
        out.push_back(d);
    };
    if (bannerArt) {  // the pieces' raster: the art at the strip's height
        Vec2 whole = bannerWhole(*bannerArt, bannerRect(w, h));
        add(bannerArt, {0, 0, whole.x, whole.y});
    }
    add(closeArt, closeButtonRect(w, h));
}

void AdsSdk::appendOverlay(DrawList& list, int w, int h, const Sprite* bannerArt, const Sprite* interstitialArt,
                           const Sprite* rewardedArt, const Sprite* closeArt, Renderer* renderer) const {
    // Held for the whole drawing, so the worker cannot grant a reward or change an ad halfway
    // through the overlay.
    std::lock_guard<std::mutex> lock(core_->mu);
    const AdsCore& c = *core_;

    if (!c.fullScreen) {
        for (auto& weak : c.banners) {
            auto b = weak.lock();
            if (!b || !(b->shown_ && b->loaded_ && !b->destroyed_)) continue;
            RectF box = bannerRect(w, h);
            if (b->position() == AdPosition::Bottom) box.y = float(h) - box.h;
            if (bannerArt) drawBannerArt(list, *bannerArt, box);
            else list.add<DrawRect>() = DrawRect{box, kBannerFill, 0};
            float ts = box.h * 0.36f;
            if (bannerArt) {
                // The art's own label spaces, as fractions of its 1920 x 150 strip: the
                // badge's from its left end, the button's from its right end, the words
                // across the strip between them.
                float artW = bannerWhole(*bannerArt, box).x;
                // `x0` and `x1` are pixels, while `y` is the label's centre and `hh` its height as
                // fractions of the strip. In a strip 60 high at y = 0, 0.53 and 0.6 give a top of
                // 13.8 and a height of 36.
                auto at = [&](float x0, float x1, float y, float hh) {
                    return RectF{x0, box.y + box.h * (y - hh / 2), x1 - x0, box.h * hh};
                };
                // Where the art would start if its right end met the strip's. With a strip of 1000
                // and art 768 wide this is 232, so "Open" runs from about 892 to 959, on the
                // unstretched button.
                float fromRight = box.x + box.w - artW;
                text(list, "Test Ad", at(box.x + artW * 0.0885f, box.x + artW * 0.1333f, 0.26f, 0.25f), box.h * 0.13f, kSlate);
                text(list, "This is a test banner", at(box.x + artW * 0.1458f, fromRight + artW * 0.8125f, 0.53f, 0.6f), ts, kSlate);
                text(list, "Open", at(fromRight + artW * 0.86f, fromRight + artW * 0.947f, 0.5f, 0.5f), box.h * 0.3f, {1, 1, 1, 1});
            } else {
                text(list, "Test Ad", {box.x + box.h * 0.3f, box.y, box.w * 0.4f, box.h}, ts, kInk, Align::Left);
                text(list, "This is a test banner", {box.x, box.y, box.w, box.h}, ts, kInk);
            }
            break;  // one banner strip
        }
        return;
    }

    // A full-screen ad covers everything, the banner included.
    bool rewarded = c.fullScreen->format() == AdFormat::Rewarded;
    list.add<DrawRect>() = DrawRect{{0, 0, float(w), float(h)}, kDim, 0};
    RectF close = closeButtonRect(w, h);
    RectF area = cardArea(w, h);
    const Sprite* art = rewarded ? rewardedArt : interstitialArt;
    RectF panel = art ? fit(area, art->widthPx, art->heightPx) : area;
    if (art && renderer) {
        // The card and its words wait for its picture; the dim and the close button do not.
        DrawSprite card;
        // The question needs the same art and size as the drawing below, since readiness is asked
        // for that size. Without a renderer the art is drawn unasked.
        card.sprite = art;
        card.size = {panel.w, panel.h};
        if (!renderer->artReady(card)) {
            drawClose(list, closeArt, closeButtonRect(w, h));
            return;
        }
    }
    if (art) drawArt(list, *art, panel);
    else list.add<DrawRect>() = DrawRect{panel, kPanel, std::min(panel.w, panel.h) * 0.04f};

    float big = std::max(20.f, float(h) * 0.06f);
    Color ink = art ? kInk : kPanelInk;
    std::string countdown;
    if (rewarded) {
        // Rounded up, so 2.3 seconds left reads "3 s". The text changes to "Reward earned" when
        // the reward job has run, not when the count reaches 0.
        double left = c.options.rewardSeconds - (c.clockNow() - c.openedAt);
        countdown = c.rewardGranted ? "Reward earned - close the ad"
                                    : "Reward in " + std::to_string(int(std::ceil(std::max(0.0, left)))) + " s";
    }
    if (art) {
        // The card's own label spaces, as fractions of its 1400 x 900 art.
        auto at = [&](float x0, float x1, float cy, float hh) {
            return RectF{panel.x + panel.w * x0, panel.y + panel.h * (cy - hh / 2), panel.w * (x1 - x0), panel.h * hh};
        };
        // The text sizes below are given for art 900 high: on a panel 400 high, size 30 becomes
        // about 13.3.
        float k = panel.h / 900.f;
        text(list, "Test Ad", at(0.039f, 0.097f, 0.07f, 0.05f), 22 * k, kSlate);
        text(list, "Test Ad", at(0.129f, 0.929f, 0.07f, 0.1f), 52 * k, {1, 1, 1, 1});
        // Clear of the picture's frame (it ends at 0.64 of the card).
        text(list, rewarded ? "Test rewarded ad" : "Test interstitial", at(0.057f, 0.943f, 0.69f, 0.07f), 50 * k, kSlate);
        text(list, rewarded ? countdown : "Close the ad to go on", at(0.057f, 0.943f, 0.752f, 0.045f), 30 * k, kSlate);
        text(list, rewarded ? "Claim" : "Open", at(0.35f, 0.65f, 0.861f, 0.08f), 44 * k, {1, 1, 1, 1});
    } else {
        // This line lies on the dimmed screen above the card, so it keeps the light ink; the words
        // on the card use `ink`, dark on the plain panel.
        text(list, "Test Ad", {0, float(h) * 0.02f, float(w), float(h) * 0.08f}, big * 0.8f, kInk);
        text(list, rewarded ? "Rewarded test ad" : "Interstitial test ad",
             {panel.x, panel.y + panel.h * 0.08f, panel.w, panel.h * 0.14f}, big, ink);
        if (rewarded) text(list, countdown, {panel.x, panel.y + panel.h * 0.78f, panel.w, panel.h * 0.12f}, big * 0.8f, ink);
    }

    drawClose(list, closeArt, close);
}

// Returns true when the ads took the event, which then should not reach the game. `w` and `h` must
// be those the overlay is drawn with, or the boxes tested are not the ones on screen.
bool AdsSdk::handlePointer(const InputEvent& e, int w, int h) {
    using K = InputEvent::Kind;
    if (e.kind == K::Quit || e.kind == K::Resumed) return false;
    AdsCore& c = *core_;
    std::lock_guard<std::mutex> lock(c.mu);

    if (c.fullScreen) {
        bool onClose = closeButtonRect(w, h).contains(e.pos);
        bool closing = e.kind == K::Back;
        if (e.finger == 0) {
            // A close needs both the press and the lift on the button, so lifting a finger there
            // that went down elsewhere leaves the ad open.
            if (e.kind == K::PointerDown) c.closePressed = onClose;
            if (e.kind == K::PointerUp) {
                closing = closing || (c.closePressed && onClose);
                c.closePressed = false;
            }
        }
        if (closing) {
            // Clearing the slot closes the ad at once, which also makes a pending reward job give
            // nothing. The local reference passes into the job, so the ad lives until its closed
            // event has been raised.
            std::shared_ptr<AdObject> ad = std::move(c.fullScreen);
            c.fullScreen.reset();
            if (ad->format() == AdFormat::Rewarded) {
                auto r = std::static_pointer_cast<RewardedAd>(ad);
                c.push(0, [r] { r->onAdClosed.raise(*r, {}); });
            } else {
                auto i = std::static_pointer_cast<InterstitialAd>(ad);
                c.push(0, [i] { i->onAdClosed.raise(*i, {}); });
            }
        }
        // Every other event, other fingers included, is taken too while the ad covers the screen.
        return true;
    }

    // A tap on the banner: it opens the advertiser's page, which here is only the events.
    if (e.finger != 0 || e.kind == K::Back) return false;
    std::shared_ptr<BannerView> hit;
    for (auto& weak : c.banners) {
        auto b = weak.lock();
        if (!b || !(b->shown_ && b->loaded_ && !b->destroyed_)) continue;
        RectF box = bannerRect(w, h);
        if (b->position() == AdPosition::Bottom) box.y = float(h) - box.h;
        if (box.contains(e.pos)) hit = b;
        // The search ends at the first visible banner, hit or not, just as appendOverlay() draws
        // one strip; those behind it cannot be pressed.
        break;
    }
    auto pressed = c.bannerPressed.lock();
    if (e.kind == K::PointerDown) {
        // A press beside the banner stores null, which also forgets an earlier press.
        c.bannerPressed = hit;
        return hit != nullptr;
    }
    // Moves and lifts belong to the banner if the press began on it. They are taken even when the
    // finger has left it, so the game does not see the end of a press whose start it was not
    // given.
    if (!pressed) return false;
    if (e.kind == K::PointerUp) {
        c.bannerPressed.reset();
        if (hit == pressed) {
            // One job raises all three events, so they arrive in this order with no other job
            // between them.
            c.push(0, [b = pressed] {
                b->onAdOpening.raise(*b, {});
                b->onAdLeavingApplication.raise(*b, {});
                b->onAdClosed.raise(*b, {});
            });
        }
    }
    return true;
}

bool AdsSdk::fullScreenOpen() const {
    std::lock_guard<std::mutex> lock(core_->mu);
    return core_->fullScreen != nullptr;
}

std::optional<AdFormat> AdsSdk::openFormat() const {
    std::lock_guard<std::mutex> lock(core_->mu);
    if (!core_->fullScreen) return std::nullopt;
    return core_->fullScreen->format();
}

bool AdsSdk::bannerShowing() const {
    std::lock_guard<std::mutex> lock(core_->mu);
    // An open full-screen ad hides the strip, so this can be false while a BannerView's own
    // isVisible() is still true.
    if (core_->fullScreen) return false;
    for (auto& weak : core_->banners)
        if (auto b = weak.lock(); b && b->shown_ && b->loaded_ && !b->destroyed_) return true;
    return false;
}

// ================================================================ [SECTION] records

int AdsSdk::initializeCalls() const {
    std::lock_guard<std::mutex> lock(core_->mu);
    return core_->initCalls;
}

std::optional<bool> AdsSdk::mediationConsent() const {
    std::lock_guard<std::mutex> lock(core_->mu);
    return core_->consent;
}

std::optional<bool> AdsSdk::pauseOnBackground() const {
    std::lock_guard<std::mutex> lock(core_->mu);
    return core_->pauseOnBackground;
}

// Returns a copy, so the caller can read it without the lock while new requests come in.
std::vector<AdRequest> AdsSdk::requestsBuilt() const {
    std::lock_guard<std::mutex> lock(core_->mu);
    return {core_->requests.begin(), core_->requests.end()};
}

std::vector<AdsSdk::LoadRecord> AdsSdk::loads() const {
    std::lock_guard<std::mutex> lock(core_->mu);
    return {core_->loads.begin(), core_->loads.end()};
}

int AdsSdk::loadCount(const std::string& unit) const {
    std::lock_guard<std::mutex> lock(core_->mu);
    auto it = core_->loadsByUnit.find(unit);
    return it == core_->loadsByUnit.end() ? 0 : it->second;
}

// Read without the lock because it is set once, in the core's constructor. Without a worker it is
// the default id, which stands for no thread.
std::thread::id AdsSdk::workerThreadId() const { return core_->workerId; }

// Forgets what was recorded and nothing else: the modes, the ads, the queued jobs and the clock
// stay as they are.
void AdsSdk::clearRecords() {
    std::lock_guard<std::mutex> lock(core_->mu);
    core_->initCalls = 0;
    core_->consent.reset();
    core_->pauseOnBackground.reset();
    core_->requests.clear();
    core_->loads.clear();
    core_->loadsByUnit.clear();
}

}  // namespace eng
