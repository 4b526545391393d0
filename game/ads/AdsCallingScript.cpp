// The ads test panel.
#include "ads/AdsCallingScript.h"
#include "Shared.h"

#include <string>

#include "Engine.h"
#include "frame/StageLooks.h"
#include "ads/ConsentPanels.h"
#include "ads/MobAdsNetwork.h"
#include "frame/MainMenu.h"
#include "settings/Settings.h"

namespace pizza {

// Drives a test panel whose buttons call the live ad service and whose two labels count rewarded
// ads that succeeded or failed. The reflected methods are the buttons' actions; each one reaches
// the service through ads() and does nothing when there is none. Rewarded results come back
// through callbacks, which raise a counter and rewrite its label. The flag here defaults to off
// and must be set before start() runs, as it is read only there.
bool AdsCallingScript::enabled = false;

void AdsCallingScript::reflect(eng::TypeBuilder<AdsCallingScript>& t) {
    t.field("success", &AdsCallingScript::success)
        .field("fails", &AdsCallingScript::fails)
        .field("successCount", &AdsCallingScript::successCount)
        .field("failCOunt", &AdsCallingScript::failCOunt)
        .field("panel", &AdsCallingScript::panel)
        .method("initializeAds", &AdsCallingScript::initializeAds)
        .method("showInterstitial", &AdsCallingScript::showInterstitial)
        .method("showBanner", &AdsCallingScript::showBanner)
        .method("hideBanner", &AdsCallingScript::hideBanner)
        .method("showRewardedAd", &AdsCallingScript::showRewardedAd)
        .method("rewardSuccessful", &AdsCallingScript::rewardSuccessful)
        .method("rewardFailed", &AdsCallingScript::rewardFailed)
        .method("openPanel", &AdsCallingScript::openPanel)
        .method("closePanel", &AdsCallingScript::closePanel);
}

void AdsCallingScript::start() {
    // Switches off the component's whole object, not just the panel that openPanel and closePanel
    // show and hide.
    if (!enabled) sceneObject().setActive(false);  // players never see the test panel
    setShown(panel, false);
}

static void setText(const eng::Handle<eng::Text>& h, const std::string& s) {
    // A label that is unset or already gone is skipped, so the counters work without their texts.
    if (auto* t = h.get()) t->text = s;
}

void AdsCallingScript::initializeAds() {
    // Unqualified, the name would find this member first and call itself without end.
    pizza::initializeAds();  // the free function, not this button's method
    setText(successCount, "0");
    setText(failCOunt, "0");
}

void AdsCallingScript::showInterstitial() {
    if (auto* a = ads()) a->showInterstitial();
}
void AdsCallingScript::showBanner() {
    if (auto* a = ads()) a->showBanner();
}
void AdsCallingScript::hideBanner() {
    if (auto* a = ads()) a->hideBanner();
}

void AdsCallingScript::showRewardedAd() {
    auto* a = ads();
    if (!a) return;
    // The callbacks hold a handle instead of this, because the result may arrive after the panel's
    // object is gone; get() then gives null and the result is dropped.
    eng::Handle<AdsCallingScript> self(this);
    a->showRewardedAd([self] { if (auto* s = self.get()) s->rewardSuccessful(); },
                        [self] { if (auto* s = self.get()) s->rewardFailed(); });
}

void AdsCallingScript::rewardSuccessful() {
    // Counted before the label is written, so a count of 2 becomes 3 and the label reads "3".
    ++success;
    setText(successCount, std::to_string(success));
}

void AdsCallingScript::rewardFailed() {
    ++fails;
    setText(failCOunt, std::to_string(fails));
}

void AdsCallingScript::openPanel() { setShown(panel, true); }
void AdsCallingScript::closePanel() { setShown(panel, false); }

}  // namespace pizza
