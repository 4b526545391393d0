// A wheel segment under the cross-hair.
#include "stages/SpinWheelCollision.h"

#include "Engine.h"
#include "core/Log.h"
#include "physics/Physics.h"
#include "stages/SpinWheel.h"

namespace pizza {

static bool isCrossHair(eng::Collider& other) { return other.sceneObject().name() == "CrossArrow"; }

void SpinWheelCollision::onTriggerEnter(eng::Collider& other) {
    if (!isCrossHair(other)) return;
    eng::logInfo(other.sceneObject().name());
    if (SpinWheel* s = stage.get()) s->collidedWith(&sceneObject());
}

// Whichever segment the stage holds: on a border of two, leaving either clears it.
void SpinWheelCollision::onTriggerExit(eng::Collider& other) {
    if (!isCrossHair(other)) return;
    if (SpinWheel* s = stage.get()) s->collidedAfter();
}

}  // namespace pizza
