/*
 * Puts up the rating popup when the rate prompt agrees, and hands the player's answer back to that
 * prompt. Each button's handler records its answer first, then destroys the panel through close().
 * The panel's destruction in turn reports to the prompt that it has closed.
 */
#include "frame/RateUsPanel.h"
#include "Shared.h"

#include "Engine.h"
#include "ads/MobAdsNetwork.h"
#include "frame/SoundManager.h"
#include "rate/RatePrompt.h"
#include "scene/SceneLoader.h"
#include "scene/SceneManager.h"

namespace pizza {

void RateUsPanel::reflect(eng::TypeBuilder<RateUsPanel>& t) {
    t.method("rate", &RateUsPanel::rate).method("later", &RateUsPanel::later).method("noThanks", &RateUsPanel::noThanks);
}

void RateUsPanel::requestShow() {
    if (!eng::ratePrompt().requestShow()) return;
    eng::scenes().loader().copyInPlace(*eng::assets().objectTemplate(kTemplate));
}

void RateUsPanel::rate() {
    eng::ratePrompt().answer(eng::RatePrompt::Answer::Rate);
    // Without an ad service the answer is still recorded and the panel still closes.
    if (MobAdsNetwork* a = ads()) a->rateUs();
    close();
}

void RateUsPanel::later() {
    eng::ratePrompt().answer(eng::RatePrompt::Answer::Later);
    close();
}

void RateUsPanel::noThanks() {
    eng::ratePrompt().answer(eng::RatePrompt::Answer::NoThanks);
    close();
}

// Also when the scene is left with the panel up: the prompt may ask again later.
void RateUsPanel::onDestroy() { eng::ratePrompt().closed(); }

void RateUsPanel::close() {
    if (auto* s = sound()) s->playEffect(s->buttonClick);
    eng::destroy(&sceneObject());
}

}  // namespace pizza
