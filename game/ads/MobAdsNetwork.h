// The ad service: the game's only contact with the ads SDK. The first copy to
// wake is the single live service (static `instance`), kept across scene loads;
// it starts the SDK when the consent panels ask, loads a banner, interstitials
// in rotation and a rewarded ad, and opens the app's store page.
// SDK events arrive on the SDK's worker thread; every handler below runs on the
// main thread, posted through the engine's main-thread queue.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsSdk.h"
#include "core/Component.h"
#include "core/MainThreadQueue.h"

namespace eng {
class Settings;
}

namespace pizza {

// The engine services the ad service uses. By default the running Engine's;
// tests point them at their own instances.
struct AdsServices {
    eng::Settings* settings = nullptr;
    eng::AdsSdk* sdk = nullptr;
    eng::MainThreadQueue* mainThread = nullptr;
    std::function<bool(const std::string&)> openUrl;
};

class MobAdsNetwork : public eng::Component {
public:
    // --- settings of the scene object
    std::string BannerID = eng::AdsSdk::kTestBannerUnit;
    std::string RewardedVideoId = eng::AdsSdk::kTestRewardedUnit;
    std::string PackageName;
    std::vector<std::string> InterstitialIds;
    int interstitialCounter = -1;
    static std::shared_ptr<eng::BannerView> bannerView;
    static std::shared_ptr<eng::InterstitialAd> interstitial;
    static std::shared_ptr<eng::RewardedAd> rewardedAd;
    static std::string outputMessage;
    bool initialized = false;
    bool consentSet = false;         // declared setting; nothing reads it
    bool initializedCalled = false;  // declared setting; nothing reads it
    bool bannerUsed = true;
    bool intersitialUsed = true;
    bool rewardedAdUsed = true;
    static eng::Handle<MobAdsNetwork> instance;
    std::function<void()> successAction;
    std::function<void()> failAction;

    static void setOutputMessage(const std::string& text) { outputMessage = text; }

    static void reflect(eng::TypeBuilder<MobAdsNetwork>& t);

    // Null: the running Engine's services.
    static void useServices(const AdsServices* services);

    // --- lifecycle
    void awake() override;
    void start() override;
    void onDestroy() override;

    // --- operations
    void initializeAds();
    eng::AdRequest createAdRequest();
    void loadBanner();
    void showBanner();
    void hideBanner();
    void loadInterstitial(int id);
    void loadInterstitial();
    void showInterstitial();
    void createAndLoadRewardedAd();
    void showRewardedAd(std::function<void()> Success, std::function<void()> Fail);
    void removeRewardedEvents();
    void rateUs();

    // --- SDK events (main thread)
    void handleAdLoaded(eng::AdObject& sender, const eng::AdEventArgs& args);
    void handleAdFailedToLoad(eng::AdObject& sender, const eng::AdEventArgs& args);
    void handleAdOpened(eng::AdObject& sender, const eng::AdEventArgs& args);
    void handleAdClosed(eng::AdObject& sender, const eng::AdEventArgs& args);
    void handleAdLeftApplication(eng::AdObject& sender, const eng::AdEventArgs& args);
    void handleInterstitialLoaded(eng::AdObject& sender, const eng::AdEventArgs& args);
    void handleInterstitialFailedToLoad(eng::AdObject& sender, const eng::AdEventArgs& args);
    void handleInterstitialOpened(eng::AdObject& sender, const eng::AdEventArgs& args);
    void handleInterstitialClosed(eng::AdObject& sender, const eng::AdEventArgs& args);
    void handleInterstitialLeftApplication(eng::AdObject& sender, const eng::AdEventArgs& args);
    void handleRewardedAdLoaded(eng::AdObject& sender, const eng::AdEventArgs& args);
    void handleRewardedAdFailedToLoad(eng::AdObject& sender, const eng::AdEventArgs& args);
    void handleRewardedAdOpening(eng::AdObject& sender, const eng::AdEventArgs& args);
    void handleRewardedAdFailedToShow(eng::AdObject& sender, const eng::AdEventArgs& args);
    void handleRewardedAdClosed(eng::AdObject& sender, const eng::AdEventArgs& args);
    void onSuccess(eng::AdObject& sender, const eng::Reward& reward);

    // --- retry pacing after failed loads
    // The banner waits after each failure (it has one identifier). For the
    // others, the next identifier still loads at once after a failure; once every
    // identifier has failed in a row (the rewarded ad: twice in a row) the next
    // attempt waits, 2 s at first, doubling up to 60 s. A successful load of the
    // same format starts the count again.
    static constexpr float kFirstRetryDelay = 2.f;
    static constexpr float kMaxRetryDelay = 60.f;
    static constexpr int kRewardedFailuresPerRound = 2;
    int bannerFailStreak() const { return bannerFails_; }
    int interstitialFailStreak() const { return interstitialFails_; }
    int rewardedFailStreak() const { return rewardedFails_; }
    static float retryDelay(int roundsFailed);  // 2, 4, 8, ... 60

private:
    // Handlers subscribed to one ad. Unsubscribing also turns off the flag that
    // every event already posted to the main thread checks, so that an event of
    // an ad we let go of never reaches a handler.
    struct Subscriptions {
        std::vector<std::function<void()>> undo;
        std::shared_ptr<bool> live = std::make_shared<bool>(true);
        void clear();
    };
    template <class Ad, class Args>
    void subscribe(Subscriptions& subs, const std::shared_ptr<Ad>& ad, eng::AdEvent<Args> Ad::*event,
                   void (MobAdsNetwork::*handler)(eng::AdObject&, const Args&));
    static AdsServices services();
    void completeInitialisation();
    void removeInterstitialEvents();

    Subscriptions bannerSubs_, interstitialSubs_, rewardedSubs_;
    int bannerFails_ = 0;
    int interstitialFails_ = 0;
    int rewardedFails_ = 0;
};

}  // namespace pizza
