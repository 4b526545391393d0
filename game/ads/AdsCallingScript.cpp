// The ads test panel.
#include "ads/AdsCallingScript.h"

#include <string>

#include "Engine.h"
#include "frame/StageLooks.h"
#include "ads/ConsentPanels.h"
#include "ads/MobAdsNetwork.h"
#include "frame/_1MainMenu.h"
#include "settings/Settings.h"

namespace pizza {

// Read once, in start(): it has to be set before the panel's scene starts, as a later change
// neither shows nor hides a panel that has already started.
bool AdsCallingScript::enabled = false;

// These texts are what a scene's click binding names, so they must match the scene files letter
// for letter, failCOunt and RewardSuccessfull included.
void AdsCallingScript::reflect(eng::TypeBuilder<AdsCallingScript>& t) {
    t.field("success", &AdsCallingScript::success)
        .field("fails", &AdsCallingScript::fails)
        .field("successCount", &AdsCallingScript::successCount)
        .field("failCOunt", &AdsCallingScript::failCOunt)
        .field("panel", &AdsCallingScript::panel)
        .method("InitializeAds", &AdsCallingScript::InitializeAds)
        .method("ShowIntersitial", &AdsCallingScript::ShowIntersitial)
        .method("ShowBanner", &AdsCallingScript::ShowBanner)
        .method("HideBanner", &AdsCallingScript::HideBanner)
        .method("ShowRewardedAd", &AdsCallingScript::ShowRewardedAd)
        .method("RewardSuccessfull", &AdsCallingScript::RewardSuccessfull)
        .method("RewardFailed", &AdsCallingScript::RewardFailed)
        .method("OpenPanel", &AdsCallingScript::OpenPanel)
        .method("ClosePanel", &AdsCallingScript::ClosePanel);
}

void AdsCallingScript::start() {
    if (!enabled) sceneObject().setActive(false);  // players never see the test panel
    // Runs in both cases: even with the test panel enabled, the buttons stay closed until
    // OpenPanel().
    setShown(panel, false);
}

// A label that is not set in the scene, or is gone, is skipped.
static void setText(const eng::Handle<eng::Text>& h, const std::string& s) {
    if (auto* t = h.get()) t->text = s;
}

void AdsCallingScript::InitializeAds() {
    initializeAds();
    setText(successCount, "0");
    setText(failCOunt, "0");
}

void AdsCallingScript::ShowIntersitial() {
    // Without a live ad service this does nothing, as do the two banner methods below.
    if (auto* ads = MobAdsNetwork::instance.get()) ads->ShowInterstitial();
}
void AdsCallingScript::ShowBanner() {
    if (auto* ads = MobAdsNetwork::instance.get()) ads->showBanner();
}
void AdsCallingScript::HideBanner() {
    if (auto* ads = MobAdsNetwork::instance.get()) ads->HideBanner();
}

void AdsCallingScript::ShowRewardedAd() {
    auto* ads = MobAdsNetwork::instance.get();
    // With no service neither action is called, so both counts stay as they are.
    if (!ads) return;
    // The ad's answer can come after this panel is gone. The actions hold a handle and look it up
    // when they run, instead of keeping a bare pointer. The fail action may also run before
    // ShowRewardedAd() returns, when no ad is ready.
    eng::Handle<AdsCallingScript> self(this);
    ads->ShowRewardedAd([self] { if (auto* s = self.get()) s->RewardSuccessfull(); },
                        [self] { if (auto* s = self.get()) s->RewardFailed(); });
}

void AdsCallingScript::RewardSuccessfull() {
    ++success;
    setText(successCount, std::to_string(success));
}

void AdsCallingScript::RewardFailed() {
    ++fails;
    setText(failCOunt, std::to_string(fails));
}

void AdsCallingScript::OpenPanel() { setShown(panel, true); }
void AdsCallingScript::ClosePanel() { setShown(panel, false); }

}  // namespace pizza
