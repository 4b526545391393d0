// The "not yet" shake, and the knock of a tap target that is still off.
#include "frame/NotYetKnock.h"

#include <algorithm>

#include "Engine.h"
#include "frame/SoundManager.h"
#include "input/Input.h"
#include "physics/Physics.h"
#include "render/Camera.h"
#include <cmath>

namespace pizza {

void NotYetShake::knock(const eng::ClipRef& clip) {
    left_ = kTime;
    if (auto* s = sound(); s && clip) s->playEffect(clip);
}

void NotYetShake::step(eng::Transform& t, float dt) {
    if (left_ <= 0) return;
    left_ = std::max(0.f, left_ - dt);
    float into = kTime - left_;
    t.localEulerAngles.z = left_ > 0 ? degrees_ * (left_ / kTime) * eng::sin(into * 50.f) : 0;
}

void NotYetKnock::reflect(eng::TypeBuilder<NotYetKnock>& t) { t.field("notYet", &NotYetKnock::notYet); }

void NotYetKnock::update() {
    if (pressedWhileOff()) shake_.knock(notYet);
    auto* c = sceneObject().getComponent<eng::BoxCollider2D>();
    offBefore_ = c && !c->enabled();
    shake_.step(transform(), eng::deltaTime());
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

}  // namespace pizza
