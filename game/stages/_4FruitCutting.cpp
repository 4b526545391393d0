/*
 * Runs the slicing stage from its first cut to the way out. start() empties the bar, sets the
 * spawner going and frees the blade; each later barFilling() adds one step to the bar. The
 * progress lives in the bar's image itself, so fill() reads it back from there. Once the bar is
 * full, the next cut goes on to endSequence(), which sets isCalled and shows the buttons that lead
 * to SceneToLoad().
 */
#include "stages/_4FruitCutting.h"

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

void _4FruitCutting::reflect(eng::TypeBuilder<_4FruitCutting>& t) {
    t.field("bar", &_4FruitCutting::bar)
        .field("Blade", &_4FruitCutting::Blade)
        .field("Spawer", &_4FruitCutting::Spawer)
        .field("nextBtn", &_4FruitCutting::nextBtn)
        .field("replayBtn", &_4FruitCutting::replayBtn)
        .field("Splash", &_4FruitCutting::Splash)
        .field("ps", &_4FruitCutting::ps)
        .field("swipeHint", &_4FruitCutting::swipeHint)
        .method("barFilling", &_4FruitCutting::barFilling)
        .method("SceneToLoad", &_4FruitCutting::SceneToLoad)
        .unique();
}

_4FruitCutting* slicingStage() { return eng::componentOfType<_4FruitCutting>(eng::find("Slicing")); }

static eng::Image* barImage(const eng::Handle<eng::SceneObject>& bar) { return eng::componentOfType<eng::Image>(bar.get()); }

void _4FruitCutting::start() {
    if (eng::Camera* cam = eng::Camera::main()) cam->aspect = kViewAspect;
    isCalled = false;
    if (eng::Image* im = barImage(bar)) im->setFillAmount(0);
    if (auto* spawner = eng::componentOfType<FruitSpawner>(Spawer.get())) spawner->generating();
    if (auto* blade = eng::componentOfType<pizza::Blade>(Blade.get())) blade->IsStopped = false;
    showHint(swipeHint.get(), true);
}

float _4FruitCutting::fill() const {
    eng::Image* im = barImage(bar);
    return im ? im->fillAmount : 0;
}

void _4FruitCutting::barFilling() {
    showHint(swipeHint.get(), false);  // the player knows how now
    // Without a bar image there is nothing to fill, so the first cut ends the stage at once.
    eng::Image* im = barImage(bar);
    if (im && im->fillAmount < 1) {
        // Fullness is tested before the step is added, so the cut that fills the bar returns here
        // too and it takes a further one to end the stage.
        im->setFillAmount(im->fillAmount + kFillPerCut);
        return;
    }
    // A tomato cut after the end can still report, and must not start the celebration again.
    if (isCalled) return;
    endSequence();
}

void _4FruitCutting::endSequence() {
    isCalled = true;
    celebrate(ps.get());
    if (auto* spawner = eng::componentOfType<FruitSpawner>(Spawer.get())) spawner->isStopped = false;
    if (auto* blade = eng::componentOfType<pizza::Blade>(Blade.get())) blade->IsStopped = true;
    setShown(nextBtn, true);
    setShown(replayBtn, true);
}

// ---------------------------------------------------------------- leaving

// The buttons pass a build index: the next button the topping stage's, the
// replay button this stage's own. It is loaded straight, not through the
// loading scene.
void _4FruitCutting::SceneToLoad(int scene) {
    NextScene = scene;
    // Stays nowhere when no known scene has the index passed in.
    Destination to = Destination::nowhere();
    for (const SceneId& s : pizza::scene::kAll)
        if (s.buildIndex == NextScene) to = Destination::straight(s);
    leaveStage(*this, Splash.get(), to);
}

}  // namespace pizza
