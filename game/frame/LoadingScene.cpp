#include "frame/LoadingScene.h"

#include "Engine.h"
#include "ads/MobAdsNetwork.h"
#include "anim/Animation.h"
#include "scene/SceneManager.h"

namespace pizza {

int LoadingScene::loadingLevel = 0;
int LoadingScene::AdNumber = 1;

void closeCurtain(eng::SceneObject* curtain) {
    if (!curtain) return;
    if (auto* a = curtain->getComponent<eng::Animator>()) a->play("Closing");
}

void LoadingScene::reflect(eng::TypeBuilder<LoadingScene>& t) {
    t.field("spinner", &LoadingScene::spinner)
        .field("Splash", &LoadingScene::Splash)
        .staticField("loadingLevel", &LoadingScene::loadingLevel)
        .staticField("AdNumber", &LoadingScene::AdNumber)
        .method("gotoNextScene", &LoadingScene::gotoNextScene);
}

void LoadingScene::LoadingNextScene(int scene) {
    loadingLevel = scene;
    eng::scenes().load(std::string("LoadingScene"));
}

void LoadingScene::resetForNewRun() {
    loadingLevel = 0;
    AdNumber = 1;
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
    closeCurtain(Splash.get());
    if (auto* ads = MobAdsNetwork::instance.get()) ads->HideBanner();
    invoke("gotoNextScene", 1.2f);
}

void LoadingScene::showAd() {
    if (auto* ads = MobAdsNetwork::instance.get()) ads->ShowInterstitial();
    if (++AdNumber == 5) AdNumber = 1;
}

void LoadingScene::gotoNextScene() {
    if (loadingLevel < 0 || loadingLevel >= int(kLevels.size())) return;  // names no scene
    eng::scenes().load(std::string(kLevels[size_t(loadingLevel)]));
}

}  // namespace pizza
