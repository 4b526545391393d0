// The "not yet" shake, and the knock of a tap target that is still off.
#include "frame/NotYetKnock.h"

#include <algorithm>

#include "Engine.h"
#include "frame/SoundManager.h"
#include "physics/Physics.h"

namespace pizza {

void NotYetShake::knock(const eng::ClipRef& clip) {
    left_ = kTime;
    playClip(clip);
}

void NotYetShake::step(eng::Transform& t, float dt) {
    if (left_ <= 0) return;
    left_ = std::max(0.f, left_ - dt);
    float into = kTime - left_;
    t.localEulerAngles.z = left_ > 0 ? degrees_ * (left_ / kTime) * eng::sin(into * 50.f) : 0;
}

void NotYetKnock::reflect(eng::TypeBuilder<NotYetKnock>& t) { t.field("notYet", &NotYetKnock::notYet); }

void NotYetKnock::start() { startRoutine(knocks()); }

// Every press that lands on the tap target while it is off knocks.
eng::Routine NotYetKnock::knocks() {
    for (;;) {
        auto* target = sceneObject().getComponent<eng::BoxCollider>();
        if (!target) co_return;
        co_await target->pressedWhileOff;
        shake_.knock(notYet);
    }
}

void NotYetKnock::update() { shake_.step(transform(), eng::deltaTime()); }

}  // namespace pizza
