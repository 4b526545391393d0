#include "stages/Slicing.h"

#include "Engine.h"
#include "frame/LeaveStage.h"
#include "frame/Scenes.h"
#include "frame/SoundManager.h"
#include "frame/StageLooks.h"
#include "render/Sprites.h"
#include "scene/SceneManager.h"
#include "stages/Blade.h"
#include "stages/FruitSpawner.h"
#include "ui/Ui.h"

namespace pizza {

void Slicing::reflect(eng::TypeBuilder<Slicing>& t) {
    t.field("bar", &Slicing::bar)
        .field("Blade", &Slicing::Blade)
        .field("Spawner", &Slicing::Spawner)
        .field("nextBtn", &Slicing::nextBtn)
        .field("replayBtn", &Slicing::replayBtn)
        .field("Splash", &Slicing::Splash)
        .field("ps", &Slicing::ps)
        .field("swipeHint", &Slicing::swipeHint)
        .unique();
}

static eng::Image* barImage(const eng::Handle<eng::SceneObject>& bar) { return eng::componentOfType<eng::Image>(bar.get()); }

void Slicing::start() {
    if (auto* spawner = eng::componentOfType<FruitSpawner>(Spawner.get())) spawner->stage = eng::Handle<Slicing>(this);
    startRoutine(play());
}

// Tomatoes fly and the blade cuts until the bar is full; the cut after that
// ends the stage: a cheer, the spawner and the blade stop, and the player
// picks the topping stage or a second go, straight, not through the loading scene.
eng::Routine Slicing::play() {
    if (eng::Camera* cam = eng::Camera::main()) cam->aspect = kViewAspect;
    isCalled = false;
    if (eng::Image* im = barImage(bar)) im->setFillAmount(0);
    if (auto* spawner = eng::componentOfType<FruitSpawner>(Spawner.get())) spawner->generating();
    if (auto* blade = eng::componentOfType<pizza::Blade>(Blade.get())) blade->IsStopped = false;
    showHint(swipeHint.get(), true);

    co_await barOverfilled;
    isCalled = true;
    celebrate(ps.get());
    if (auto* spawner = eng::componentOfType<FruitSpawner>(Spawner.get())) spawner->isStopped = false;
    if (auto* blade = eng::componentOfType<pizza::Blade>(Blade.get())) blade->IsStopped = true;
    setShown(nextBtn, true);
    setShown(replayBtn, true);

    size_t choice = co_await eng::uiEvent(world(), "next", "replay");
    leaveStage(*this, Splash.get(), Destination::straight(choice == 0 ? scene::Topping : scene::Slicing));
}

float Slicing::fill() const {
    eng::Image* im = barImage(bar);
    return im ? im->fillAmount : 0;
}

// A while without a cut and the way to cut shows again, until the next cut.
void Slicing::update() {
    if (isCalled) return;
    sinceCut_ += eng::deltaTime();
    if (sinceCut_ >= kHintWait) showHint(swipeHint.get(), true);
}

void Slicing::barFilling() {
    sinceCut_ = 0;
    showHint(swipeHint.get(), false);  // the player knows how now
    eng::Image* im = barImage(bar);
    if (im && im->fillAmount < 1) {
        im->setFillAmount(im->fillAmount + kFillPerCut);
        return;
    }
    barOverfilled.raise();
}

}  // namespace pizza
