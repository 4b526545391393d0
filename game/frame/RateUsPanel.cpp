/*
 * Puts the rating popup on screen when the engine's rate prompt agrees, and carries the player's
 * choice back to it. RequestShow copies the panel from its template into the scene. Each button
 * first records its answer, then goes through close(), which clicks and destroys the object;
 * onDestroy then tells the prompt that the panel is gone.
 */
#include "frame/RateUsPanel.h"

#include "Engine.h"
#include "ads/MobAdsNetwork.h"
#include "frame/SoundManager.h"
#include "rate/RatePrompt.h"
#include "scene/SceneLoader.h"
#include "scene/SceneManager.h"

namespace pizza {

void RateUsPanel::reflect(eng::TypeBuilder<RateUsPanel>& t) {
    t.method("Rate", &RateUsPanel::Rate).method("Later", &RateUsPanel::Later).method("NoThanks", &RateUsPanel::NoThanks);
}

void RateUsPanel::RequestShow() {
    if (!eng::ratePrompt().requestShow()) return;
    eng::scenes().loader().copyInPlace(*eng::assets().objectTemplate(kTemplate));
}

void RateUsPanel::Rate() {
    eng::ratePrompt().answer(eng::RatePrompt::Answer::Rate);
    // The answer is already recorded, so it counts even when there is no ad service.
    if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) ads->RateUs();
    close();
}

void RateUsPanel::Later() {
    eng::ratePrompt().answer(eng::RatePrompt::Answer::Later);
    close();
}

void RateUsPanel::NoThanks() {
    eng::ratePrompt().answer(eng::RatePrompt::Answer::NoThanks);
    close();
}

// Also when the scene is left with the panel up: the prompt may ask again later.
void RateUsPanel::onDestroy() { eng::ratePrompt().closed(); }

void RateUsPanel::close() {
    if (auto* s = sound()) s->PlayEffect(s->buttonClick);
    eng::destroy(&sceneObject());
}

}  // namespace pizza
