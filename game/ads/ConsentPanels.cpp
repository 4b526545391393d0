// The first-run panels together: the ads start, and whether one holds the back key.
#include "ads/ConsentPanels.h"
#include "Shared.h"

#include <string>

#include "Engine.h"
#include "frame/StageLooks.h"
#include "ads/MobAdsNetwork.h"
#include "frame/MainMenu.h"
#include "settings/Settings.h"

namespace pizza {

void initializeAds() {
    if (auto* a = ads()) a->initializeAds();
}

static bool shown(const eng::Handle<eng::SceneObject>& h) { return h && h->activeInTree(); }

bool consentPanelsUp(eng::World& world) {
    for (AdsConsent* notice : world.all<AdsConsent>())
        if (notice->sceneObject().activeInTree()) return true;
    for (ConsentQuestion* c : world.all<ConsentQuestion>())
        if (shown(c->consentPanel) || shown(c->privacyPanel)) return true;
    return false;
}

}  // namespace pizza
