#include "frame/HomeBtn.h"

#include "Engine.h"
#include "frame/LoadingScene.h"
#include "frame/SoundManager.h"
#include "render/Sprites.h"
#include "scene/SceneManager.h"
#include "tween/Tween.h"

namespace pizza {

void HomeBtn::reflect(eng::TypeBuilder<HomeBtn>& t) {
    t.field("Splash", &HomeBtn::Splash)
        .method("OnBtnPress", &HomeBtn::OnBtnPress)
        .method("waitingForSplash", &HomeBtn::waitingForSplash);
}

void HomeBtn::OnBtnPress() {
    if (auto* s = sound()) s->PlayEffect(s->buttonClick);
    closeCurtain(Splash.get());
    invoke("waitingForSplash", 1.2f);
}

void HomeBtn::waitingForSplash() { eng::scenes().load(0); }

void splash::start() {
    auto* sr = sceneObject().getComponent<eng::SpriteRenderer>();
    if (!sr) return;
    eng::tweens().color(*sr, {1, 1, 1, 0}, 2).onComplete(this, [this] { eng::destroy(&sceneObject()); });
}

}  // namespace pizza
