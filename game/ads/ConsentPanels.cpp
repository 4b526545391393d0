#include "ads/ConsentPanels.h"

#include <string>

#include "Engine.h"
#include "frame/StageLooks.h"
#include "ads/MobAdsNetwork.h"
#include "frame/_1MainMenu.h"
#include "settings/Settings.h"

namespace pizza {

static void initializeAds() {
    if (auto* ads = MobAdsNetwork::instance.get()) ads->InitializeAds();
}

// ---------------------------------------------------------------- AdsConsent

void AdsConsent::reflect(eng::TypeBuilder<AdsConsent>& t) {
    t.field("PolicyButton", &AdsConsent::PolicyButton).method("ButtonTapped", &AdsConsent::ButtonTapped);
}

void AdsConsent::start() {
    // The player's consent choice is the consent panel's to store, never this notice's.
    eng::Handle<AdsConsent> self(this);
    if (auto* b = PolicyButton.get())
        b->addListener([self] {
            if (auto* c = self.get()) c->ButtonTapped();
        });
    if (eng::settings().getInt("PolicyOff") == kAcknowledged) {
        sceneObject().setActive(false);
        _1MainMenu::isAllowedToTap = true;
        initializeAds();
    } else {
        _1MainMenu::isAllowedToTap = false;
    }
}

void AdsConsent::ButtonTapped() {
    if (eng::settings().getInt("PolicyOff") != 0) return;
    eng::settings().setInt("PolicyOff", kAcknowledged);
    sceneObject().setActive(false);
    initializeAds();
    _1MainMenu::isAllowedToTap = true;
    // One panel at a time: the consent question waits for the notice.
    for (ConcentAndPolicy* c : world().all<ConcentAndPolicy>()) c->AskAfterNotice();
}

// ---------------------------------------------------------------- ConcentAndPolicy

void ConcentAndPolicy::reflect(eng::TypeBuilder<ConcentAndPolicy>& t) {
    t.field("consentPanel", &ConcentAndPolicy::consentPanel)
        .field("privacyPanel", &ConcentAndPolicy::privacyPanel)
        .method("Accept", &ConcentAndPolicy::Accept)
        .method("Decline", &ConcentAndPolicy::Decline)
        .method("ShowPrivacy", &ConcentAndPolicy::ShowPrivacy)
        .method("PrivacyOkay", &ConcentAndPolicy::PrivacyOkay);
}

void ConcentAndPolicy::start() {
    eng::Settings& s = eng::settings();
    if (s.hasKey("ConsentSet")) {
        initializeAds();
        setShown(consentPanel, false);
    } else {
        // Asked once the notice has been read; until then the notice is the one panel up.
        setShown(consentPanel, s.getInt("PolicyOff") == AdsConsent::kAcknowledged);
    }
}

void ConcentAndPolicy::AskAfterNotice() {
    if (!eng::settings().hasKey("ConsentSet")) setShown(consentPanel, true);
}

void ConcentAndPolicy::AskAgain() { setShown(consentPanel, true); }

void ConcentAndPolicy::choose(int consent) {
    eng::settings().setInt("ConsentSet", consent);
    setShown(consentPanel, false);
    initializeAds();
}

void ConcentAndPolicy::Accept() { choose(1); }
void ConcentAndPolicy::Decline() { choose(0); }  // the ads still start, non-personalised
void ConcentAndPolicy::ShowPrivacy() { setShown(privacyPanel, true); }
void ConcentAndPolicy::PrivacyOkay() { setShown(privacyPanel, false); }

static bool shown(const eng::Handle<eng::SceneObject>& h) { return h && h->activeInTree(); }

bool consentPanelsUp(eng::World& world) {
    for (AdsConsent* notice : world.all<AdsConsent>())
        if (notice->sceneObject().activeInTree()) return true;
    for (ConcentAndPolicy* c : world.all<ConcentAndPolicy>())
        if (shown(c->consentPanel) || shown(c->privacyPanel)) return true;
    return false;
}

// ---------------------------------------------------------------- AdsCallingScript

bool AdsCallingScript::enabled = false;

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
    setShown(panel, false);
}

static void setText(const eng::Handle<eng::Text>& h, const std::string& s) {
    if (auto* t = h.get()) t->text = s;
}

void AdsCallingScript::InitializeAds() {
    initializeAds();
    setText(successCount, "0");
    setText(failCOunt, "0");
}

void AdsCallingScript::ShowIntersitial() {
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
    if (!ads) return;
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
