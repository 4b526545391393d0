// A customer: the walk in, the order and its tap, the faces at the hand-over, the walk out.
#include "cashier/CharacterController.h"
#include "Shared.h"

#include "Engine.h"
#include "core/Random.h"
#include "frame/GameManager.h"
#include "frame/SoundManager.h"
#include "frame/StageLooks.h"
#include "physics/Physics.h"
#include "render/Sprites.h"
#include "tween/Tween.h"

namespace pizza {

void CharacterController::reflect(eng::TypeBuilder<CharacterController>& t) {
    t.field("Happy", &CharacterController::Happy)
        .field("Sad", &CharacterController::Sad)
        .field("box", &CharacterController::box)
        .field("Indicator", &CharacterController::Indicator)
        .field("tappingObjects", &CharacterController::tappingObjects)
        .field("footsteps", &CharacterController::footsteps)
        .field("happyVoice", &CharacterController::happyVoice)
        .field("sadVoice", &CharacterController::sadVoice);
}

void CharacterController::playSound(const eng::ClipRef& clip) {
    if (auto* s = sound(); s && clip) s->playEffect(clip);
}

// ---------------------------------------------------------------- arrival

void CharacterController::start() {
    setShown(Happy, true);
    setShown(Sad, false);
    if (runState().game.afterCooking) {
        // Back for the box: already at the counter, no order shown.
        eng::Vec3 p = transform().position();
        transform().setPosition({kCounterX, p.y, 0});
        return;
    }
    playSound(footsteps);
    eng::tweens().moveX(sceneObject(), kCounterX, kWalkInSeconds).setEase(eng::Ease::Linear).onComplete(this, [this] {
        arrived();
    });
}

void CharacterController::arrived() {
    int order = eng::random().range(0, kOrders);
    runState().game.OrderNumber = order;
    showOrder(order);
    setShown(Indicator, true);
}

// The bubble with the order's picture (child k) and its tap target (child k + 4).
void CharacterController::showOrder(int order) {
    eng::SceneObject* bubble = box.get();
    if (!bubble) return;
    bubble->setActive(true);
    if (auto* picture = bubble->child(size_t(order))) picture->setActive(true);
    if (auto* target = bubble->child(size_t(order + kOrders))) {
        target->setActive(true);
        if (auto* c = target->getComponent<eng::BoxCollider2D>()) {
            c->setEnabled(true);
            startRoutine(waitForTap(*c));
        }
    }
}

// True as soon as one target has non-empty bounds; unset handles are skipped.
bool CharacterController::orderShown() const {
    for (auto& h : tappingObjects)
        if (h && !h->bounds().empty) return true;
    return false;
}

// ---------------------------------------------------------------- the tap

// A press inside the order's tap target takes it, once.
eng::Routine CharacterController::waitForTap(eng::BoxCollider2D& target) {
    co_await target.pressedInside;
    target.setEnabled(false);  // taken once
    setShown(Indicator, false);
    orderTapped.raise();
}

// ---------------------------------------------------------------- hand-over

void CharacterController::react(bool pleased) {
    setShown(Happy, pleased);
    setShown(Sad, !pleased);
    playSound(pleased ? happyVoice : sadVoice);
}

void CharacterController::walkOut() {
    playSound(footsteps);
    eng::tweens().moveX(sceneObject(), kExitX, kWalkOutSeconds).setEase(eng::Ease::Linear);
}

}  // namespace pizza
