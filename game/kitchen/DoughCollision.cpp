// The dough under the rolling pin.
#include "kitchen/DoughCollision.h"
#include "Shared.h"

#include <string>

#include "Engine.h"
#include "frame/StageLooks.h"
#include "core/Log.h"
#include "physics/Physics.h"
#include "render/Sprites.h"
#include "tween/Tween.h"

namespace pizza {


// Turns the pin's contact into rolling progress, kept in the shared run state and reset by start.
// Entering contact starts a squash that restarts itself, each contact step lowers the value, and
// leaving ends the squash. Once the value is low enough, rolled changes the dough's look and
// signals the stage.
void DoughCollision::reflect(eng::TypeBuilder<DoughCollision>& t) {
    t.staticField("value", &runState().dough.value)
        .field("imagetoChange", &DoughCollision::imagetoChange)
        .field("isAnimating", &DoughCollision::isAnimating);
}

void DoughCollision::start() {
    runState().dough.value = kStart;  // each visit of the kitchen rolls afresh
    isAnimating = false;
}

bool DoughCollision::ours(const eng::Collider& other) const {
    // Matched by object name, so renaming either object stops the rolling.
    return sceneObject().name() == "Dough" && other.sceneObject().name() == "roller";
}

void DoughCollision::onTriggerEnter(eng::Collider& other) {
    if (!ours(other)) return;
    isAnimating = true;
    applyingAnimation();
}

void DoughCollision::applyingAnimation() {
    // The loop's way out: each round of two half-second tweens comes back here, and a cleared flag
    // starts no other.
    if (!isAnimating) return;
    eng::tweens().scale(sceneObject(), {0.9f, 1, 1}, 0.5f).onComplete(this, [this] {
        eng::tweens().scale(sceneObject(), {1, 0.9f, 1}, 0.5f).onComplete(this, [this] { applyingAnimation(); });
    });
}

// The test comes before the decay: the step that first takes `runState().dough.value` below
// 0.1 only decays it; the next one finds it done.
void DoughCollision::onTriggerStay(eng::Collider& other) {
    if (!ours(other)) return;
    if (runState().dough.value >= kDone) {
        // The loss shrinks with the value, which halves about every 1.4 s: 10, 5, 2.5 and so on.
        runState().dough.value -= kRate * runState().dough.value * eng::Physics::kFixedStep;
        return;
    }
    rolled();
}

void DoughCollision::rolled() {
    eng::logInfo("Done");
    isAnimating = false;
    eng::tweens().kill(sceneObject());
    if (auto* sr = sceneObject().getComponent<eng::SpriteRenderer>()) sr->sprite = imagetoChange;
    // With its box off the dough feels no further contact, so a pin still resting on it does not
    // finish it twice.
    if (auto* box = sceneObject().getComponent<eng::BoxCollider>()) box->setEnabled(false);
    showHint(eng::find("DoughIndicator"), false);
    // Raised last, so whoever waits on it, as DoughKitchen::rolling does, finds picture, box and
    // hint already changed.
    rolledOut.raise();
}

void DoughCollision::onTriggerExit(eng::Collider& other) {
    if (!ours(other)) return;
    isAnimating = false;
    eng::tweens().kill(sceneObject());
}

}  // namespace pizza
