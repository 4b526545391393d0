// The ads notice.
#include "ads/AdsConsent.h"
#include "Shared.h"

#include <string>

#include "Engine.h"
#include "frame/StageLooks.h"
#include "ads/ConsentPanels.h"
#include "ads/MobAdsNetwork.h"
#include "frame/MainMenu.h"
#include "settings/Settings.h"

namespace pizza {

void AdsConsent::reflect(eng::TypeBuilder<AdsConsent>& t) {
    t.field("PolicyButton", &AdsConsent::PolicyButton).method("buttonTapped", &AdsConsent::buttonTapped);
}

void AdsConsent::start() {
    // The player's consent choice is the consent panel's to store, never this notice's.
    eng::Handle<AdsConsent> self(this);
    if (auto* b = PolicyButton.get())
        b->addListener([self] {
            if (auto* c = self.get()) c->buttonTapped();
        });
    if (eng::settings().getInt("PolicyOff") == kAcknowledged) {
        sceneObject().setActive(false);
        runState().menu.isAllowedToTap = true;
        initializeAds();
    } else {
        runState().menu.isAllowedToTap = false;
    }
}

void AdsConsent::buttonTapped() {
    if (eng::settings().getInt("PolicyOff") != 0) return;
    eng::settings().setInt("PolicyOff", kAcknowledged);
    sceneObject().setActive(false);
    initializeAds();
    runState().menu.isAllowedToTap = true;
    // One panel at a time: the consent question waits for the notice.
    for (ConsentQuestion* c : world().all<ConsentQuestion>()) c->askAfterNotice();
}

}  // namespace pizza
