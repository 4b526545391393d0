// The "not yet" knock of a tap target that is still off.
#include "frame/NotYetKnock.h"

#include <algorithm>
#include <cmath>

#include "Engine.h"
#include "frame/SoundManager.h"
#include "input/Input.h"
#include "physics/Physics.h"
#include "render/Camera.h"

namespace pizza {

void NotYetKnock::reflect(eng::TypeBuilder<NotYetKnock>& t) { t.field("notYet", &NotYetKnock::notYet); }

void NotYetKnock::update() {
    if (pressedWhileOff()) {
        shakeLeft_ = kShakeTime;
        if (auto* s = sound(); s && notYet) s->playEffect(notYet);
    }
    auto* c = sceneObject().getComponent<eng::BoxCollider2D>();
    offBefore_ = c && !c->enabled();
    shake();
}

// The press lands inside the area the collider will take once it is on; it was
// off in the frame before too, so the press that a tap target takes is no knock.
bool NotYetKnock::pressedWhileOff() const {
    auto* c = sceneObject().getComponent<eng::BoxCollider2D>();
    if (!c || c->enabled() || !offBefore_ || !eng::input().pointerDown()) return false;
    eng::Vec3 at = eng::pointerWorldPoint(eng::Camera::main());
    eng::Vec3 centre = transform().transformPoint({c->offset.x, c->offset.y, 0});
    eng::Vec3 scale = transform().lossyScale();
    float halfW = std::abs(c->size.x * scale.x) / 2, halfH = std::abs(c->size.y * scale.y) / 2;
    return std::abs(at.x - centre.x) <= halfW && std::abs(at.y - centre.y) <= halfH;
}

// The shake only turns the object about its own centre and settles back upright.
void NotYetKnock::shake() {
    if (shakeLeft_ <= 0) return;
    shakeLeft_ = std::max(0.f, shakeLeft_ - eng::deltaTime());
    float t = kShakeTime - shakeLeft_;
    transform().localEulerAngles.z = shakeLeft_ > 0 ? kShakeDegrees * (shakeLeft_ / kShakeTime) * eng::sin(t * 50.f) : 0;
}

}  // namespace pizza
