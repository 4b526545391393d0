// The loading scene: the spinner, the interstitial, the curtain, the next stage.
#include "frame/LoadingScene.h"
#include "Shared.h"

#include "Engine.h"
#include "ads/MobAdsNetwork.h"
#include "frame/LeaveStage.h"
#include "scene/SceneManager.h"

namespace pizza {

void LoadingScene::reflect(eng::TypeBuilder<LoadingScene>& t) {
    t.field("spinner", &LoadingScene::spinner)
        .field("Splash", &LoadingScene::Splash)
        .staticField("loadingLevel", &runState().loading.level)
        .staticField("AdNumber", &runState().loading.adNumber);
}

void LoadingScene::loadingNextScene(const SceneId& next) {
    runState().loading.level = next.level;
    runState().loading.fromCounter = eng::scenes().current() == scene::Cashier.name;
    eng::scenes().load(std::string(scene::Loading.name));
}

void LoadingScene::start() {
    if (auto* s = spinner.get()) s->transform.setEulerAngles({0, 0, 0});
    isLoading = true;
    if (auto* a = ads()) a->showBanner();
}

void LoadingScene::update() {
    if (!isLoading) return;
    eng::SceneObject* s = spinner.get();
    if (!s) return;
    float z = s->transform.eulerAngles().z;
    if (z < kLastAngle) {
        s->transform.setEulerAngles({0, 0, z + kDegreesPerSecond * eng::deltaTime()});
        return;
    }
    isLoading = false;
    showAd();
    // The level is read when the curtain has closed; one that names no stage keeps us here.
    leaveStage(*this, Splash.get(), [] {
        const SceneId* next = scene::ofLevel(runState().loading.level);
        return next ? Destination::straight(*next) : Destination::nowhere();
    }, ExitSound::None);
    if (auto* a = ads()) a->hideBanner();
}

bool LoadingScene::interstitialDue() {
    const auto& l = runState().loading;
    return l.interstitialOwed && l.fromCounter && l.level == scene::Cooking.level;
}

// The owed interstitial is spent on this pass, shown or not (none may be loaded):
// the next one waits for the next paid order.
void LoadingScene::showAd() {
    if (interstitialDue()) {
        runState().loading.interstitialOwed = false;
        if (auto* a = ads()) a->showInterstitial();
    }
    if (++runState().loading.adNumber == 5) runState().loading.adNumber = 1;
}

}  // namespace pizza
