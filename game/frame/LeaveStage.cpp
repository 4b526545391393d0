// The one way out of a stage.
#include "frame/LeaveStage.h"

#include "Engine.h"
#include "anim/Animation.h"
#include "frame/LoadingScene.h"
#include "frame/SoundManager.h"
#include "scene/SceneManager.h"
#include "ui/Ui.h"

namespace pizza {

// Opening, the curtain lets every tap through to the scene it uncovers (a
// player who taps the lit button as it opens is not ignored); closing, it
// takes them, so nothing more is pressed on the way out.
void closeCurtain(eng::SceneObject* curtain) {
    if (!curtain) return;
    if (auto* a = curtain->getComponent<eng::Animator>()) a->play("Closing");
    curtain->forEachInTree<eng::Image>([](eng::Image& im) { im.raycastTarget = true; }, true);
}

void goTo(const Destination& to) {
    switch (to.way) {
        case Destination::Way::Nowhere: break;
        case Destination::Way::Straight: eng::scenes().load(std::string(to.to.name)); break;
        case Destination::Way::ThroughLoading: LoadingScene::loadingNextScene(to.to); break;
    }
}

static void playExitSound(ExitSound sound) {
    SoundManager* s = pizza::sound();
    if (!s) return;
    if (sound == ExitSound::Click) s->playEffect(s->buttonClick);
    else if (sound == ExitSound::LetsPlay) s->playEffect(s->LetsPlay);
}

// A free routine: `choose` is a parameter, so it lives in the coroutine frame.
static eng::Routine behindTheCurtain(std::function<Destination()> choose) {
    co_await eng::wait(kCurtainSeconds);
    // Whatever `choose` reads or changes happens after the wait, not at the press.
    goTo(choose());
}

void leaveStage(eng::Component& owner, eng::SceneObject* curtain, std::function<Destination()> choose, ExitSound sound) {
    playExitSound(sound);
    closeCurtain(curtain);
    owner.startRoutine(behindTheCurtain(std::move(choose)));
}

void leaveStage(eng::Component& owner, eng::SceneObject* curtain, Destination to, ExitSound sound) {
    // Captured by value, because the routine calls this long after `to` has gone out of scope.
    leaveStage(owner, curtain, [to] { return to; }, sound);
}

}  // namespace pizza
