// The bonus wheel's two hints, one step after the other.
#include "stages/WheelHints.h"

#include "frame/StageLooks.h"
#include "stages/SpinWheel.h"

namespace pizza {

void WheelHints::reflect(eng::TypeBuilder<WheelHints>& t) {
    t.field("aimHint", &WheelHints::aimHint).field("throwHint", &WheelHints::throwHint);
}

void WheelHints::update() {
    auto* wheel = sceneObject().getComponent<SpinWheel>();
    if (!wheel) return;
    steered_ = steered_ || wheel->dragging();
    bool firstFork = wheel->forksThrown() == 0 && !wheel->throwing();
    showHint(aimHint.get(), firstFork && !steered_);
    showHint(throwHint.get(), firstFork && steered_ && !wheel->dragging());
}

}  // namespace pizza
