// The kitchen's animation events, handed to the stage controller.
#include "kitchen/AnimationController.h"

#include "kitchen/DoughKitchen.h"

namespace pizza {

void AnimationController::reflect(eng::TypeBuilder<AnimationController>& t) {
    t.method("eggCracked", &AnimationController::eggCracked).method("rotatedBowl", &AnimationController::rotatedBowl);
}

void AnimationController::eggCracked() {
    if (DoughKitchen* c = cooking()) c->afterEggCracked();
}

void AnimationController::rotatedBowl() {
    if (DoughKitchen* c = cooking()) c->afterBowlRotated();
}

}  // namespace pizza
