// The loading scene: the spinner, the interstitial, the curtain, the next stage.
#include "frame/LoadingScene.h"

#include "Engine.h"
#include "ads/MobAdsNetwork.h"
#include "frame/LeaveStage.h"
#include "scene/SceneManager.h"

namespace pizza {

void LoadingScene::reflect(eng::TypeBuilder<LoadingScene>& t) {
    t.field("spinner", &LoadingScene::spinner)
        .field("Splash", &LoadingScene::Splash)
        .staticField("loadingLevel", &LoadingScene::loadingLevel)
        .staticField("AdNumber", &LoadingScene::AdNumber);
}

void LoadingScene::LoadingNextScene(int level) {
    loadingLevel = level;
    eng::scenes().load(std::string(scene::Loading.name));
}

void LoadingScene::start() {
    if (auto* s = spinner.get()) s->transform.setEulerAngles({0, 0, 0});
    isLoading = true;
    if (auto* ads = MobAdsNetwork::instance.get()) ads->showBanner();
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
        const SceneId* next = scene::ofLevel(loadingLevel);
        return next ? Destination::straight(*next) : Destination::nowhere();
    }, ExitSound::None);
    if (auto* ads = MobAdsNetwork::instance.get()) ads->HideBanner();
}

void LoadingScene::showAd() {
    if (auto* ads = MobAdsNetwork::instance.get()) ads->ShowInterstitial();
    if (++AdNumber == 5) AdNumber = 1;
}

}  // namespace pizza
