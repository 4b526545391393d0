// The ads notice.
#include "ads/AdsConsent.h"

#include <string>

#include "Engine.h"
#include "frame/StageLooks.h"
#include "ads/ConsentPanels.h"
#include "ads/MobAdsNetwork.h"
#include "frame/_1MainMenu.h"
#include "settings/Settings.h"

namespace pizza {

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

}  // namespace pizza
