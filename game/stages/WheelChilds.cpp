// A follower of another object's world position.
#include "stages/WheelChilds.h"

namespace pizza {

void WheelChilds::reflect(eng::TypeBuilder<WheelChilds>& t) { t.field("ToFollow", &WheelChilds::ToFollow); }

void WheelChilds::start() { AllowedToFollow = true; }

void WheelChilds::update() {
    if (!AllowedToFollow) return;
    if (eng::SceneObject* target = ToFollow.get()) transform().setPosition(target->transform.position());
}

}  // namespace pizza
