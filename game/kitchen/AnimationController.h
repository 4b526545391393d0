// Sits on the kitchen's animated objects whose clips carry events: the egg
// cracking raises eggCracked, the bowl's turn raises rotatedBowl; each is
// handed on to the stage controller.
#pragma once
#include "core/Component.h"

namespace pizza {

class AnimationController : public eng::Component {
public:
    static void reflect(eng::TypeBuilder<AnimationController>& t);
    void eggCracked();
    void rotatedBowl();
};

}  // namespace pizza
