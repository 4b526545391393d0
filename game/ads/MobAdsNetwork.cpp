// The ad service: start-up after consent, banner, interstitial rotation,
// rewarded ads with success and fail actions, and the store link.
#include "MobAdsNetwork.h"

#include <algorithm>

#include "Engine.h"
#include "core/Log.h"
#include "settings/Settings.h"

namespace pizza {

// Runs banner, interstitial and rewarded ads through the same cycle: let go of the old ad, create
// a new one, subscribe its handlers, then load it with a request that reflects the stored consent.
// initializeAds begins it, and completeInitialisation makes the first load of each format that is
// switched on. After that the events keep it going: a failed load leads to another attempt, at
// once or after a growing delay, and a closed interstitial or rewarded ad is replaced. The ads are
// static and belong to the one live instance, so only that instance may release them on
// destruction.
std::shared_ptr<eng::BannerView> MobAdsNetwork::bannerView;
std::shared_ptr<eng::InterstitialAd> MobAdsNetwork::interstitial;
std::shared_ptr<eng::RewardedAd> MobAdsNetwork::rewardedAd;
std::string MobAdsNetwork::outputMessage;
eng::Handle<MobAdsNetwork> MobAdsNetwork::instance;

namespace {
// Only the pointer is kept, so the AdsServices it points to must outlive its use here. While it is
// null, services() falls back to the running Engine.
const AdsServices* gServices = nullptr;
}

void MobAdsNetwork::reflect(eng::TypeBuilder<MobAdsNetwork>& t) {
    // The retry timers pass some of these names to invoke as strings ("loadBanner",
    // "loadInterstitial", "createAndLoadRewardedAd"), so a rename here must be matched there. The
    // cast on loadInterstitial picks the overload without arguments, the one that moves the
    // rotation on.
    t.field("BannerID", &MobAdsNetwork::BannerID)
        .field("RewardedVideoId", &MobAdsNetwork::RewardedVideoId)
        .field("PackageName", &MobAdsNetwork::PackageName)
        .field("InterstitialIds", &MobAdsNetwork::InterstitialIds)
        .field("consentSet", &MobAdsNetwork::consentSet)
        .field("initializedCalled", &MobAdsNetwork::initializedCalled)
        .field("bannerUsed", &MobAdsNetwork::bannerUsed)
        .field("intersitialUsed", &MobAdsNetwork::intersitialUsed)
        .field("rewardedAdUsed", &MobAdsNetwork::rewardedAdUsed)
        .method("initializeAds", &MobAdsNetwork::initializeAds)
        .method("loadBanner", &MobAdsNetwork::loadBanner)
        .method("showBanner", &MobAdsNetwork::showBanner)
        .method("hideBanner", &MobAdsNetwork::hideBanner)
        .method("loadInterstitial", static_cast<void (MobAdsNetwork::*)()>(&MobAdsNetwork::loadInterstitial))
        .method("showInterstitial", &MobAdsNetwork::showInterstitial)
        .method("createAndLoadRewardedAd", &MobAdsNetwork::createAndLoadRewardedAd)
        .method("removeRewardedEvents", &MobAdsNetwork::removeRewardedEvents)
        .method("rateUs", &MobAdsNetwork::rateUs);
}

void MobAdsNetwork::useServices(const AdsServices* s) { gServices = s; }

// Built anew on each call rather than cached, so a change through useServices takes effect at the
// next call.
AdsServices MobAdsNetwork::services() {
    if (gServices) return *gServices;
    eng::Engine& e = eng::Engine::current();
    AdsServices s;
    s.settings = &e.settings();
    s.sdk = &e.ads();
    s.mainThread = &e.mainThread();
    // The engine is looked up when the link is opened, so the function holds no reference to the
    // local `e`.
    s.openUrl = [](const std::string& url) { return eng::Engine::current().openUrl(url); };
    return s;
}

// ---------------------------------------------------------------- event plumbing

void MobAdsNetwork::Subscriptions::clear() {
    // Each entry unsubscribes one handler, which stops new events; the flag below deals with those
    // already posted.
    for (auto& u : undo) u();
    undo.clear();
    *live = false;  // events already on their way to the main thread are dropped
    // Later subscriptions need a flag of their own. Posted events still hold the old one, which
    // stays false for good; reusing it would silence the next ad as well.
    live = std::make_shared<bool>(true);
}

// The SDK calls the subscribed function on its worker thread; it only posts the
// handler to the main thread. The post holds a handle, not `this`: an event that
// arrives after the service is gone is dropped.
template <class Ad, class Args>
void MobAdsNetwork::subscribe(Subscriptions& subs, const std::shared_ptr<Ad>& ad, eng::AdEvent<Args> Ad::*event,
                              void (MobAdsNetwork::*handler)(eng::AdObject&, const Args&)) {
    // Fetched here so that the function run on the worker thread uses the captured pointer and has
    // no need to call services() there.
    eng::MainThreadQueue* queue = services().mainThread;
    eng::Handle<MobAdsNetwork> self(this);
    // Shares the flag of the present batch of subscriptions. When clear() swaps in a new flag,
    // this copy still points to the one that was turned off.
    std::shared_ptr<bool> live = subs.live;
    eng::AdSubscription id = ((*ad).*event).subscribe([queue, self, live, handler](eng::AdObject& sender, const Args& args) {
        // The handler receives the ad by reference, later and on another thread. This shared
        // pointer keeps the ad alive until then, even if the service has replaced it meanwhile.
        std::shared_ptr<eng::AdObject> keep = sender.shared_from_this();
        queue->post([self, live, handler, keep, args] {
            // Checked when the post runs, not when it is made, so a clear() in between still
            // counts.
            if (!*live) return;
            MobAdsNetwork* s = self.get();
            if (!s || s->destroyPending()) return;
            (s->*handler)(*keep, args);
        });
    });
    // Held weakly so that the undo list does not keep a released ad alive. If the ad is already
    // gone, there is nothing left to unsubscribe from.
    std::weak_ptr<Ad> weak = ad;
    subs.undo.push_back([weak, event, id] {
        if (auto a = weak.lock()) ((*a).*event).unsubscribe(id);
    });
}

// ---------------------------------------------------------------- lifecycle

void MobAdsNetwork::awake() {
    if (!instance) {
        sceneObject().keepAcrossLoads();
        instance = this;
    } else {
        // A scene loaded again brings its own copy: the first one keeps its state.
        world().destroy(&sceneObject());
    }
}

void MobAdsNetwork::start() {
    // Only checks the package name; the SDK is started by initializeAds. Once the live service has
    // completed its start, the check is skipped for copies that come with later scenes.
    if (instance && instance->initialized) return;
    if (PackageName.empty()) eng::logError("Enter a valid package name in inspector view!");
    else eng::logInfo("Package Name IS :" + PackageName);
}

void MobAdsNetwork::onDestroy() {
    // A surplus copy destroyed by awake() also gets here. It must leave at once, or it would take
    // down the static ads that the live service is still using.
    if (instance.get() != this) return;
    // The live service is gone (the program ends, or a test tears down): so are its ads.
    bannerSubs_.clear();
    interstitialSubs_.clear();
    rewardedSubs_.clear();
    // The subscriptions are cleared first, so events raised while the ads are being destroyed
    // reach no handler.
    if (bannerView) bannerView->destroy();
    if (interstitial) interstitial->destroy();
    bannerView.reset();
    interstitial.reset();
    rewardedAd.reset();
    instance.reset();
}

// ---------------------------------------------------------------- start-up

void MobAdsNetwork::initializeAds() {
    AdsServices s = services();
    // The stored choice goes to the SDK on every call, started or not: a choice
    // made after the notice started the ads reaches the mediated networks at once.
    bool consent = s.settings->hasKey("ConsentSet") && s.settings->getInt("ConsentSet") == 1;
    s.sdk->setMediationConsent(consent);
    if (initialized) return;
    // Nothing marks a pending start: every call before completion asks again.
    eng::Handle<MobAdsNetwork> self(this);
    eng::MainThreadQueue* queue = s.mainThread;
    // Completion takes the same route as the ad events: only the post happens in the callback, and
    // the handle is checked on the main thread in case the service has gone by then.
    s.sdk->initialize([queue, self](const eng::InitStatus&) {
        queue->post([self] {
            MobAdsNetwork* m = self.get();
            if (m && !m->destroyPending()) m->completeInitialisation();
        });
    });
}

void MobAdsNetwork::completeInitialisation() {
    // From here on, initializeAds only passes on the consent and returns.
    initialized = true;
    // The explicit index leaves interstitialCounter alone. It is set to 0 below to match the
    // identifier loaded here, so the next rotation goes on to index 1.
    if (intersitialUsed) loadInterstitial(0);
    if (bannerUsed) loadBanner();
    if (rewardedAdUsed) createAndLoadRewardedAd();
    interstitialCounter = 0;
    services().sdk->setiOSAppPauseOnBackground(true);
}

eng::AdRequest MobAdsNetwork::createAdRequest() {
    AdsServices s = services();
    // Read at every request, so a change of consent applies to the next load.
    // Until the player has chosen (no key), ads are non-personalised.
    int consent = s.settings->getInt("ConsentSet", 0);
    eng::AdRequestBuilder b = s.sdk->requestBuilder();
    b.addKeyword("game");
    // Only a stored 1 leaves the extra out. A missing key reads as 0 and is treated like a
    // refusal.
    if (consent != 1) b.addExtra("npa", "1");
    return b.build();
}

// ---------------------------------------------------------------- banner

void MobAdsNetwork::loadBanner() {
    if (bannerView) {
        // Unsubscribes before destroying, so the old banner cannot report to handlers that now
        // serve the new one.
        bannerSubs_.clear();
        bannerView->destroy();
    }
    bannerView = services().sdk->createBanner(BannerID, eng::AdSize::SmartBanner, eng::AdPosition::Top);
    subscribe(bannerSubs_, bannerView, &eng::BannerView::onAdLoaded, &MobAdsNetwork::handleAdLoaded);
    subscribe(bannerSubs_, bannerView, &eng::BannerView::onAdFailedToLoad, &MobAdsNetwork::handleAdFailedToLoad);
    subscribe(bannerSubs_, bannerView, &eng::BannerView::onAdOpening, &MobAdsNetwork::handleAdOpened);
    subscribe(bannerSubs_, bannerView, &eng::BannerView::onAdClosed, &MobAdsNetwork::handleAdClosed);
    subscribe(bannerSubs_, bannerView, &eng::BannerView::onAdLeavingApplication, &MobAdsNetwork::handleAdLeftApplication);
    // Loading comes after the subscriptions, so that even a very quick result finds its handler.
    bannerView->loadAd(createAdRequest());
}

void MobAdsNetwork::showBanner() {
    // There is no banner until the first loadBanner; a call before that does nothing and is not
    // remembered.
    if (bannerView) bannerView->show();
}

void MobAdsNetwork::hideBanner() {
    if (bannerView) bannerView->hide();
}

void MobAdsNetwork::handleAdLoaded(eng::AdObject&, const eng::AdEventArgs&) {
    bannerFails_ = 0;
    eng::logInfo("HandleAdLoaded event received");
}
// One banner identifier: each failure is a whole round, so each waits longer.
void MobAdsNetwork::handleAdFailedToLoad(eng::AdObject&, const eng::AdEventArgs& args) {
    eng::logInfo("HandleFailedToReceiveAd event received with message: " + args.message);
    // Counted before the delay is worked out: the first failure gives retryDelay(1), 2 s, and the
    // second gives 4 s.
    ++bannerFails_;
    invoke("loadBanner", retryDelay(bannerFails_));
}
void MobAdsNetwork::handleAdOpened(eng::AdObject&, const eng::AdEventArgs&) {
    eng::logInfo("HandleAdOpened event received");
}
void MobAdsNetwork::handleAdClosed(eng::AdObject&, const eng::AdEventArgs&) {
    eng::logInfo("HandleAdClosed event received");
}
void MobAdsNetwork::handleAdLeftApplication(eng::AdObject&, const eng::AdEventArgs&) {
    eng::logInfo("HandleAdLeftApplication event received");
}

// ---------------------------------------------------------------- interstitials

void MobAdsNetwork::loadInterstitial(int id) {
    if (InterstitialIds.empty()) return;  // no identifiers: no interstitial at all
    // An index outside the list means "take the next in rotation". The two overloads call each
    // other, but this ends after one step, because the rotation always yields a valid index for a
    // list that is not empty.
    if (id < 0 || size_t(id) >= InterstitialIds.size()) {
        loadInterstitial();
        return;
    }
    if (interstitial) {
        interstitialSubs_.clear();
        interstitial->destroy();
    }
    interstitial = services().sdk->createInterstitial(InterstitialIds[size_t(id)]);
    subscribe(interstitialSubs_, interstitial, &eng::InterstitialAd::onAdLoaded, &MobAdsNetwork::handleInterstitialLoaded);
    subscribe(interstitialSubs_, interstitial, &eng::InterstitialAd::onAdFailedToLoad,
              &MobAdsNetwork::handleInterstitialFailedToLoad);
    subscribe(interstitialSubs_, interstitial, &eng::InterstitialAd::onAdOpening, &MobAdsNetwork::handleInterstitialOpened);
    subscribe(interstitialSubs_, interstitial, &eng::InterstitialAd::onAdClosed, &MobAdsNetwork::handleInterstitialClosed);
    subscribe(interstitialSubs_, interstitial, &eng::InterstitialAd::onAdLeavingApplication,
              &MobAdsNetwork::handleInterstitialLeftApplication);
    interstitial->loadAd(createAdRequest());
}

void MobAdsNetwork::loadInterstitial() {
    if (InterstitialIds.empty()) return;
    interstitialCounter = interstitialCounter + 1;
    // Wraps round: with three identifiers the counter runs 0, 1, 2, and then 3 becomes 0. A
    // negative counter also goes back to 0, and a single identifier is simply loaded again.
    if (size_t(interstitialCounter) >= InterstitialIds.size() || interstitialCounter < 0) interstitialCounter = 0;
    loadInterstitial(interstitialCounter);
}

void MobAdsNetwork::showInterstitial() {
    // If no ad is ready, nothing is shown and no load is started; the caller is not told.
    if (interstitial && interstitial->isLoaded()) interstitial->show();
}

void MobAdsNetwork::removeInterstitialEvents() { interstitialSubs_.clear(); }

float MobAdsNetwork::retryDelay(int roundsFailed) {
    float d = kFirstRetryDelay;
    // One round leaves 2 s, three give 8 s, and five give 32 s. Six reach 64 s, which is cut to 60
    // below. The loop stops once the limit is reached, so a long streak cannot make the value grow
    // without end.
    for (int i = 1; i < roundsFailed && d < kMaxRetryDelay; ++i) d *= 2;
    return std::min(d, kMaxRetryDelay);
}

void MobAdsNetwork::handleInterstitialLoaded(eng::AdObject&, const eng::AdEventArgs&) {
    interstitialFails_ = 0;
    eng::logInfo("HandleInterstitialLoaded event received");
}

void MobAdsNetwork::handleInterstitialFailedToLoad(eng::AdObject&, const eng::AdEventArgs& args) {
    eng::logInfo("HandleInterstitialFailedToLoad event received with message: " + args.message);
    removeInterstitialEvents();
    ++interstitialFails_;
    int n = int(InterstitialIds.size());
    // With three identifiers, failures 1 and 2 go straight to the next one. Failure 3 waits
    // retryDelay(1), 2 s, and failure 6 waits retryDelay(2), 4 s. Testing n first avoids a
    // division by zero when the list is empty.
    if (n > 0 && interstitialFails_ % n == 0) {
        // Every identifier failed in a row: offline or no fill anywhere. Wait.
        invoke("loadInterstitial", retryDelay(interstitialFails_ / n));
        return;
    }
    loadInterstitial();
}

void MobAdsNetwork::handleInterstitialOpened(eng::AdObject&, const eng::AdEventArgs&) {
    eng::logInfo("HandleInterstitialOpened event received");
}

void MobAdsNetwork::handleInterstitialClosed(eng::AdObject&, const eng::AdEventArgs&) {
    eng::logInfo("HandleInterstitialClosed event received");
    removeInterstitialEvents();
    // The closed ad is still held at this point; loadInterstitial destroys it before it creates
    // the next.
    loadInterstitial();
}

void MobAdsNetwork::handleInterstitialLeftApplication(eng::AdObject&, const eng::AdEventArgs&) {
    eng::logInfo("HandleInterstitialLeftApplication event received");
}

// ---------------------------------------------------------------- rewarded ads

void MobAdsNetwork::createAndLoadRewardedAd() {
    // The previous ad is replaced, not destroyed; its events no longer reach us.
    rewardedSubs_.clear();
    rewardedAd = services().sdk->createRewarded(RewardedVideoId);
    subscribe(rewardedSubs_, rewardedAd, &eng::RewardedAd::onAdLoaded, &MobAdsNetwork::handleRewardedAdLoaded);
    subscribe(rewardedSubs_, rewardedAd, &eng::RewardedAd::onAdFailedToLoad, &MobAdsNetwork::handleRewardedAdFailedToLoad);
    subscribe(rewardedSubs_, rewardedAd, &eng::RewardedAd::onAdOpening, &MobAdsNetwork::handleRewardedAdOpening);
    subscribe(rewardedSubs_, rewardedAd, &eng::RewardedAd::onAdFailedToShow, &MobAdsNetwork::handleRewardedAdFailedToShow);
    subscribe(rewardedSubs_, rewardedAd, &eng::RewardedAd::onUserEarnedReward, &MobAdsNetwork::onSuccess);
    subscribe(rewardedSubs_, rewardedAd, &eng::RewardedAd::onAdClosed, &MobAdsNetwork::handleRewardedAdClosed);
    rewardedAd->loadAd(createAdRequest());
}

void MobAdsNetwork::showRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
    // With no ad at all, Fail runs directly and the actions stored by an earlier call stay as they
    // were.
    if (!rewardedAd) {
        if (Fail) Fail();
        return;
    }
    // Stored before show(), because the outcome arrives later as an event, and the handlers find
    // the actions here.
    successAction = std::move(Success);
    failAction = std::move(Fail);
    if (rewardedAd->isLoaded()) {
        rewardedAd->show();
        return;
    }
    // An ad that is still loading counts as a failure for the caller, but its load goes on and can
    // serve a later call.
    if (failAction) failAction();
    eng::logInfo("Rewarded ad is not ready yet");
}

void MobAdsNetwork::removeRewardedEvents() { rewardedSubs_.clear(); }

void MobAdsNetwork::onSuccess(eng::AdObject&, const eng::Reward&) {
    // The action may be an empty function, and calling one would throw. It stays stored until the
    // next showRewardedAd replaces it.
    if (successAction) successAction();
}

void MobAdsNetwork::handleRewardedAdLoaded(eng::AdObject&, const eng::AdEventArgs&) {
    rewardedFails_ = 0;
    eng::logInfo("RewardedAdLoaded event received");
}

void MobAdsNetwork::handleRewardedAdFailedToLoad(eng::AdObject&, const eng::AdEventArgs& args) {
    removeRewardedEvents();
    ++rewardedFails_;
    // With two failures to a round, the first retries at once and the second waits 2 s; the third
    // retries at once and the fourth waits 4 s.
    if (rewardedFails_ % kRewardedFailuresPerRound == 0)
        invoke("createAndLoadRewardedAd", retryDelay(rewardedFails_ / kRewardedFailuresPerRound));
    else
        createAndLoadRewardedAd();
    // args is the copy held by the posted function, so it is still valid although the ad may have
    // been replaced above.
    eng::logInfo("RewardedAdFailedToLoad event received with message: " + args.message);
}

void MobAdsNetwork::handleRewardedAdOpening(eng::AdObject&, const eng::AdEventArgs&) {
    eng::logInfo("RewardedAdOpening event received");
}

void MobAdsNetwork::handleRewardedAdFailedToShow(eng::AdObject&, const eng::AdEventArgs& args) {
    removeRewardedEvents();
    // Runs before the replacement is created, so during failAction rewardedAd is still the ad that
    // could not be shown.
    if (failAction) failAction();
    createAndLoadRewardedAd();
    eng::logInfo("RewardedAdFailedToShow event received with message: " + args.message);
}

void MobAdsNetwork::handleRewardedAdClosed(eng::AdObject&, const eng::AdEventArgs&) {
    // Also drops events of this ad still waiting in the queue, so a reward has to be handled
    // before the close. Closing by itself runs neither stored action.
    removeRewardedEvents();
    createAndLoadRewardedAd();
    eng::logInfo("RewardedAdClosed event received");
}

// ---------------------------------------------------------------- store link

void MobAdsNetwork::rateUs() { services().openUrl("market://details?id=" + PackageName); }

}  // namespace pizza
