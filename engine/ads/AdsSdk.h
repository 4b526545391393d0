// A simulated mobile ads SDK: banner, interstitial and rewarded ads with their
// events, the consent flag of a mediated network, ad requests with keywords and
// extras, its own test units, simulated network delay and failures, and test ads
// drawn on screen. Like a real SDK it raises every event from a worker thread of
// its own; receivers hand them to the main thread themselves.
// Depends on core (Log, Random, Math), render/DrawList.h and platform/Platform.h.
//
// Clock: in game-time mode the SDK's clock moves only by advance(dt), which
// wakes the worker when a job is due and returns once every event due by then
// has been raised (from the worker) -- runs are deterministic. In real-time mode the worker
// sleeps on the steady clock and raises events on its own.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/Math.h"

namespace eng {

struct DrawList;
struct DrawSprite;
struct Sprite;
struct InputEvent;
class AdsSdk;
class Renderer;
namespace detail {
struct AdsCore;
}

// ---------------------------------------------------------------- events

struct AdEventArgs {
    std::string message;  // the failure text for "failed" events, else empty
};

struct Reward {
    std::string type;
    double amount = 0;
};

struct InitStatus {
    bool complete = true;
};

class AdObject;
using AdSubscription = uint64_t;  // 0: none

// A list of handlers. Subscribing and unsubscribing may happen on any thread;
// raise() copies the list and calls it without the lock, so a handler removed
// while an event is being raised may still receive that one event.
template <class Args>
class AdEvent {
public:
    using Handler = std::function<void(AdObject& sender, const Args& args)>;

    AdSubscription subscribe(Handler h) {
        std::lock_guard<std::mutex> lock(mu_);
        handlers_.emplace_back(next_, std::move(h));
        return next_++;
    }
    void unsubscribe(AdSubscription id) {
        std::lock_guard<std::mutex> lock(mu_);
        std::erase_if(handlers_, [&](auto& p) { return p.first == id; });
    }
    size_t subscriberCount() const {
        std::lock_guard<std::mutex> lock(mu_);
        return handlers_.size();
    }
    // Called by the SDK's worker.
    void raise(AdObject& sender, const Args& args) const {
        std::vector<std::pair<AdSubscription, Handler>> now;
        {
            std::lock_guard<std::mutex> lock(mu_);
            now = handlers_;
        }
        for (auto& [id, h] : now) h(sender, args);
    }

private:
    mutable std::mutex mu_;
    std::vector<std::pair<AdSubscription, Handler>> handlers_;
    AdSubscription next_ = 1;
};

// ---------------------------------------------------------------- requests

struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;  // e.g. "npa" = "1": non-personalised ads
};

class AdRequestBuilder {
public:
    AdRequestBuilder& addKeyword(const std::string& k) {
        request_.keywords.push_back(k);
        return *this;
    }
    AdRequestBuilder& addExtra(const std::string& key, const std::string& value) {
        request_.extras[key] = value;
        return *this;
    }
    AdRequest build();  // recorded by the SDK

private:
    friend class AdsSdk;
    explicit AdRequestBuilder(std::shared_ptr<detail::AdsCore> core) : core_(std::move(core)) {}
    std::shared_ptr<detail::AdsCore> core_;
    AdRequest request_;
};

// ---------------------------------------------------------------- ad objects

enum class AdFormat : uint8_t { Banner, Interstitial, Rewarded };
enum class AdSize : uint8_t { SmartBanner };  // full screen width, height chosen by the SDK
enum class AdPosition : uint8_t { Top, Bottom };

// Every ad keeps the SDK's shared core alive, so an ad that outlives its SDK is
// harmless: its calls then do nothing and it raises no more events.
class AdObject : public std::enable_shared_from_this<AdObject> {
public:
    virtual ~AdObject() = default;
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;
    const std::string& unitId() const { return unit_; }
    AdFormat format() const { return format_; }

protected:
    AdObject(std::shared_ptr<detail::AdsCore> core, std::string unit, AdFormat f)
        : core_(std::move(core)), unit_(std::move(unit)), format_(f) {}
    void load(const AdRequest& request);
    bool loadedNow() const;
    void destroyNow();

    std::shared_ptr<detail::AdsCore> core_;
    std::string unit_;
    AdFormat format_;
    // Guarded by the core's lock.
    bool loaded_ = false;
    bool loading_ = false;
    bool destroyed_ = false;
    bool shown_ = false;  // banner: show() asked for it
    uint64_t loadSerial_ = 0;
};

class BannerView : public AdObject {
public:
    AdEvent<AdEventArgs> onAdLoaded, onAdFailedToLoad, onAdOpening, onAdClosed, onAdLeavingApplication;

    void loadAd(const AdRequest& request) { load(request); }
    void show();
    void hide();
    void destroy() { destroyNow(); }
    bool isVisible() const;  // shown, loaded and not destroyed
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

private:
    friend class AdsSdk;
    BannerView(std::shared_ptr<detail::AdsCore> c, std::string unit, AdSize s, AdPosition p)
        : AdObject(std::move(c), std::move(unit), AdFormat::Banner), size_(s), position_(p) {}
    AdSize size_;
    AdPosition position_;
};

class InterstitialAd : public AdObject {
public:
    AdEvent<AdEventArgs> onAdLoaded, onAdFailedToLoad, onAdOpening, onAdClosed, onAdLeavingApplication;

    void loadAd(const AdRequest& request) { load(request); }
    bool isLoaded() const { return loadedNow(); }
    void show();  // does nothing unless loaded and no other full-screen ad is open
    void destroy() { destroyNow(); }

private:
    friend class AdsSdk;
    InterstitialAd(std::shared_ptr<detail::AdsCore> c, std::string unit)
        : AdObject(std::move(c), std::move(unit), AdFormat::Interstitial) {}
};

class RewardedAd : public AdObject {
public:
    AdEvent<AdEventArgs> onAdLoaded, onAdFailedToLoad, onAdOpening, onAdFailedToShow, onAdClosed;
    AdEvent<Reward> onUserEarnedReward;

    void loadAd(const AdRequest& request) { load(request); }
    bool isLoaded() const { return loadedNow(); }
    // Not loaded, or another full-screen ad open: "failed to show" with a message.
    void show();

private:
    friend class AdsSdk;
    RewardedAd(std::shared_ptr<detail::AdsCore> c, std::string unit)
        : AdObject(std::move(c), std::move(unit), AdFormat::Rewarded) {}
};

// ---------------------------------------------------------------- the SDK

class AdsSdk {
public:
    // Fill: every load succeeds; NoFill: fails with "No fill"; Offline: fails with
    // "Network error" (initialisation still completes); Slow: fills after 4-8 s.
    enum class Mode : uint8_t { Fill, NoFill, Offline, Slow };
    enum class Clock : uint8_t { GameTime, RealTime };

    struct Options {
        Mode mode = Mode::Fill;
        Clock clock = Clock::GameTime;
        uint64_t seed = 1;
        double rewardSeconds = 5;  // a rewarded ad grants its reward after this long on screen
        // false: no worker thread (a platform without threads); advance()
        // then raises the events due on the calling thread, in the same order.
        bool worker = true;
    };

    // The SDK's own test units: any unit id loads, these are the ones to use in development.
    static constexpr const char* kTestBannerUnit = "ca-app-pub-3940256099942544/7364300111";
    static constexpr const char* kTestInterstitialUnit = "ca-app-pub-3940256099942544/7364300222";
    static constexpr const char* kTestRewardedUnit = "ca-app-pub-3940256099942544/7364300333";

    static constexpr double kInitSeconds = 0.3;
    static constexpr const char* kNoFillMessage = "No fill";
    static constexpr const char* kNetworkErrorMessage = "Network error";

    AdsSdk();
    explicit AdsSdk(Options options);
    ~AdsSdk();  // stops the worker; pending events are dropped
    AdsSdk(const AdsSdk&) = delete;
    AdsSdk& operator=(const AdsSdk&) = delete;

    // Parses "fill", "nofill", "offline", "slow".
    static std::optional<Mode> parseMode(const std::string& text);

    void setMode(Mode m);
    Mode mode() const;
    // Overrides the mode for one unit id (tests: "this unit never fills").
    void setUnitMode(const std::string& unit, Mode m);

    // --- the operations a game uses
    // The action runs on the worker once initialisation is done (~0.3 s); every
    // call runs its own action.
    void initialize(std::function<void(const InitStatus&)> onComplete);
    // GDPR consent flag of the second network served through mediation.
    void setMediationConsent(bool consent);
    // iOS only: pause the app while a full-screen ad covers it. Recorded, no effect here.
    void setiOSAppPauseOnBackground(bool pause);
    AdRequestBuilder requestBuilder();
    std::shared_ptr<BannerView> createBanner(const std::string& unit, AdSize size, AdPosition position);
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unit);
    std::shared_ptr<RewardedAd> createRewarded(const std::string& unit);

    // --- clock
    // Game-time mode: moves the clock and returns once the worker has raised every
    // event due by then. Real-time mode: does nothing. Main thread only.
    void advance(double dt);
    double now() const;  // seconds on the SDK's clock

    // --- on screen (main thread)
    // Appends the visible test ads: the banner strip while shown and loaded, and
    // the open full-screen ad with its close button. Null art draws plain shapes.
    // The full-screen cards are not made ahead: with a renderer, an open ad's
    // card shows once the renderer has it made (the dim and the close button
    // meanwhile), as a real ad's creative shows once it has come.
    void appendOverlay(DrawList& list, int screenW, int screenH, const Sprite* bannerArt,
                       const Sprite* interstitialArt, const Sprite* rewardedArt, const Sprite* closeArt,
                       Renderer* renderer = nullptr) const;
    // True when the event belongs to the ads: every input event while a full-screen
    // ad is open (press + release on the close button, or the back key, closes it),
    // and a tap on a visible banner. Quit and resume events are never taken.
    bool handlePointer(const InputEvent& e, int screenW, int screenH);
    // The pictures of the test ads made ahead, at the size each shows at
    // (only sprite and size set): the banner's and the close button's (the
    // full-screen cards are made when an ad opens, see appendOverlay).
    static void overlayArt(std::vector<DrawSprite>& out, int screenW, int screenH, const Sprite* bannerArt,
                           const Sprite* closeArt);
    // Sizes in dp: a phone's short side is about 400 dp, whatever its pixels.
    static float dp(int screenW, int screenH);
    static constexpr float kMinTouchDp = 48;  // the smallest comfortable tap target
    static constexpr float kBannerDp = 50;    // a standard banner's height
    static RectF bannerRect(int screenW, int screenH);
    // Below the strip a top banner takes, so a tap meant for the banner a
    // moment before never lands on it, and beside the ad's card.
    static RectF closeButtonRect(int screenW, int screenH);
    bool fullScreenOpen() const;
    std::optional<AdFormat> openFormat() const;
    bool bannerShowing() const;  // some banner is visible

    // --- what happened, for tests
    struct LoadRecord {
        std::string unit;
        AdRequest request;
        AdFormat format;
    };
    // The newest kRecordsKept requests and loads are kept; loadCount counts them all.
    static constexpr size_t kRecordsKept = 512;
    int initializeCalls() const;
    std::optional<bool> mediationConsent() const;  // last value set
    std::optional<bool> pauseOnBackground() const;
    std::vector<AdRequest> requestsBuilt() const;
    std::vector<LoadRecord> loads() const;
    int loadCount(const std::string& unit) const;
    std::thread::id workerThreadId() const;
    void clearRecords();

private:
    std::shared_ptr<detail::AdsCore> core_;
};

}  // namespace eng
