// The oven's hints and its "not yet" knock.
#include "stages/OvenHints.h"

#include "Engine.h"
#include "frame/StageLooks.h"
#include "physics/Physics.h"
#include "stages/Oven.h"

namespace pizza {

void OvenHints::reflect(eng::TypeBuilder<OvenHints>& t) {
    t.field("startHint", &OvenHints::startHint)
        .field("waitHint", &OvenHints::waitHint)
        .field("stopHint", &OvenHints::stopHint)
        .field("burntHint", &OvenHints::burntHint)
        .field("notYet", &OvenHints::notYet);
}

void OvenHints::start() { startRoutine(knocks()); }

// Every press that lands on the button while it is off knocks.
eng::Routine OvenHints::knocks() {
    for (;;) {
        // Looked up afresh for each press, so no pointer is held across the wait below. If the
        // oven or its collider is gone by then, the routine ends and later presses get no knock.
        auto* oven = sceneObject().getComponent<Oven>();
        eng::BoxCollider* button = oven ? eng::componentOfType<eng::BoxCollider>(oven->OvenButton.get()) : nullptr;
        if (!button) co_return;
        co_await button->pressedWhileOff;
        shake_.knock(notYet);
    }
}

void OvenHints::update() {
    auto* oven = sceneObject().getComponent<Oven>();
    if (!oven) return;
    auto* c = eng::componentOfType<eng::BoxCollider>(oven->OvenButton.get());
    // A missing collider counts as a button that is off, which rules out the start and stop hints
    // but not the other two.
    showSteps(*oven, c && c->enabled());
    if (eng::SceneObject* button = oven->OvenButton.get()) shake_.step(button->transform, eng::deltaTime());
}

// Works from the current state alone, keeping no step counter. For example, baking with the cooked
// mark not yet passed gives only the wait hint, button on or off, unless the pizza is marked
// burnt.
void OvenHints::showSteps(const Oven& oven, bool buttonOn) {
    bool baking = oven.startedCooking();
    // The cooked test keeps this hint from coming back when the oven is off again but the pizza is
    // already cooked.
    showHint(startHint.get(), buttonOn && !baking && !oven.whenCooked());
    showHint(waitHint.get(), baking && !oven.whenCooked());
    showHint(stopHint.get(), buttonOn && baking && oven.whenCooked());
    showHint(burntHint.get(), oven.whenBurned());
}

}  // namespace pizza
