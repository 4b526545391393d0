// The bonus wheel's two hints, one step after the other, fork after fork.
#include "stages/WheelHints.h"

#include "Engine.h"
#include "frame/StageLooks.h"
#include "stages/SpinWheel.h"

namespace pizza {

void WheelHints::reflect(eng::TypeBuilder<WheelHints>& t) {
    t.field("aimHint", &WheelHints::aimHint).field("throwHint", &WheelHints::throwHint);
}

void WheelHints::update() {
    auto* wheel = sceneObject().getComponent<SpinWheel>();
    if (!wheel) return;
    if (wheel->forksThrown() != fork_) {  // a fork has landed: the next one starts unhelped
        fork_ = wheel->forksThrown();
        helping_ = false;
        steered_ = false;
        idle_ = 0;
    }
    bool ready = !wheel->throwing() && !wheel->over();
    if (wheel->dragging()) {
        steered_ = true;
        idle_ = 0;
    } else if (ready) {
        idle_ += eng::deltaTime();
        helping_ = helping_ || idle_ >= kHelpWait;
    }
    showHint(aimHint.get(), ready && helping_ && !steered_);
    showHint(throwHint.get(), ready && helping_ && steered_ && !wheel->dragging());
}

}  // namespace pizza
