// The topping stage's shaker and placing hints, one after the other.
#include "stages/ToppingHints.h"

#include <cmath>

#include "frame/StageLooks.h"
#include "stages/Topping.h"

namespace pizza {

void ToppingHints::reflect(eng::TypeBuilder<ToppingHints>& t) {
    t.field("shakerHint", &ToppingHints::shakerHint).field("placeHint", &ToppingHints::placeHint);
}

void ToppingHints::update() {
    auto* stage = sceneObject().getComponent<Topping>();
    if (!stage) return;
    eng::SceneObject* shaker = stage->BlackPepper.get();
    eng::SceneObject* extras = stage->ExtraToppings.get();
    eng::SceneObject* toppings = stage->Toppings.get();
    shakerTaken_ = shakerTaken_ || stage->carryingShaker();
    // The shaker rests at its place (called in by the pepper button) and has not
    // been picked up yet.
    bool shakerResting = shaker && extras && !extras->activeInTree() &&
                         std::abs(shaker->transform.position().x - Topping::kShakerRestX) < 0.05f;
    showHint(shakerHint.get(), shakerResting && !shakerTaken_ && stage->specksShown() == 0);
    showHint(placeHint.get(), toppings && toppings->activeInTree() && stage->toppingsPlaced() == 0);
}

}  // namespace pizza
