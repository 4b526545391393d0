// The kitchen's animation events, handed to the stage controller.
#include "kitchen/AnimationController.h"

#include "kitchen/_3Cooking.h"

namespace pizza {

void AnimationController::reflect(eng::TypeBuilder<AnimationController>& t) {
    t.method("eggCracked", &AnimationController::eggCracked).method("RotatedBowl", &AnimationController::RotatedBowl);
}

void AnimationController::eggCracked() {
    if (_3Cooking* c = cooking()) c->afterEggCracked();
}

void AnimationController::RotatedBowl() {
    if (_3Cooking* c = cooking()) c->afterBowlRotated();
}

}  // namespace pizza
