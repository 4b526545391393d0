// The oven's hints and its "not yet" knock.
#include "stages/OvenHints.h"

#include <cmath>

#include "Engine.h"
#include "frame/SoundManager.h"
#include "frame/StageLooks.h"
#include "input/Input.h"
#include "physics/Physics.h"
#include "render/Camera.h"
#include "render/Sprites.h"
#include "stages/Oven.h"

namespace pizza {

void OvenHints::reflect(eng::TypeBuilder<OvenHints>& t) {
    t.field("startHint", &OvenHints::startHint)
        .field("waitHint", &OvenHints::waitHint)
        .field("stopHint", &OvenHints::stopHint)
        .field("burntHint", &OvenHints::burntHint)
        .field("notYet", &OvenHints::notYet);
}

void OvenHints::update() {
    auto* oven = sceneObject().getComponent<Oven>();
    if (!oven) return;
    auto* c = eng::componentOfType<eng::BoxCollider2D>(oven->OvenButton.get());
    bool buttonOn = c && c->enabled();
    showSteps(*oven, buttonOn);
    if (lockedPress(*oven, buttonOn)) {
        shakeLeft_ = kShakeTime;
        if (auto* s = sound()) s->playEffect(notYet);
    }
    shake();
    buttonOnBefore_ = buttonOn;
    bakingBefore_ = oven->startedCooking();
}

void OvenHints::showSteps(const Oven& oven, bool buttonOn) {
    bool baking = oven.startedCooking();
    showHint(startHint.get(), buttonOn && !baking && !oven.whenCooked());
    showHint(waitHint.get(), baking && !oven.whenCooked());
    showHint(stopHint.get(), buttonOn && baking && oven.whenCooked());
    showHint(burntHint.get(), oven.whenBurned());
}

// A press on the button's picture that the oven did not take: the button was
// off before this frame and still is, and the oven neither started nor stopped.
bool OvenHints::lockedPress(const Oven& oven, bool buttonOn) const {
    if (!eng::input().pointerDown() || buttonOn || buttonOnBefore_ || oven.startedCooking() != bakingBefore_) return false;
    auto* sr = eng::componentOfType<eng::SpriteRenderer>(oven.OvenButton.get());
    eng::Camera* cam = eng::Camera::main();
    if (!sr || !cam) return false;
    eng::Bounds b = sr->bounds();
    eng::Vec3 at = cam->screenToWorld(eng::input().pointerPosition());
    return !b.empty && at.x >= b.min.x && at.x <= b.max.x && at.y >= b.min.y && at.y <= b.max.y;
}

// The shake only turns the button about its centre and settles back upright.
void OvenHints::shake() {
    auto* oven = sceneObject().getComponent<Oven>();
    eng::SceneObject* button = oven ? oven->OvenButton.get() : nullptr;
    if (!button || (shakeLeft_ <= 0 && button->transform.localEulerAngles.z == 0)) return;
    shakeLeft_ = std::max(0.f, shakeLeft_ - eng::deltaTime());
    float t = kShakeTime - shakeLeft_;
    button->transform.localEulerAngles.z = shakeLeft_ > 0 ? kShakeDegrees * (shakeLeft_ / kShakeTime) * eng::sin(t * 50.f) : 0;
}

}  // namespace pizza
