/*
 * Launches a tomato along its own tilt and, on meeting the blade, swaps it for its cut copy and
 * tells the stage. The stage handle has to be set before the cut, or the bar does not fill.
 */
#include "stages/Fruit.h"

#include <cmath>

#include "Engine.h"
#include "core/Random.h"
#include "frame/SoundManager.h"
#include "scene/SceneManager.h"
#include "stages/Slicing.h"

namespace pizza {

void Fruit::reflect(eng::TypeBuilder<Fruit>& t) {
    t.field("splash", &Fruit::splash).field("SlicedTomato", &Fruit::SlicedTomato).field("cuttingSound", &Fruit::cuttingSound);
}

void Fruit::start() {
    rb = eng::Handle<eng::Rigidbody2D>(sceneObject().getComponent<eng::Rigidbody2D>());
    startForce = eng::random().range(kMinForce, kMaxForce);
    float a = transform().eulerAngles().z * eng::kDegToRad;
    // The up axis turned by the z angle: 0 degrees gives (0, 1), straight up, and 90 degrees gives
    // (-1, 0), to the left.
    eng::Vec2 up{-eng::sin(a), eng::cos(a)};
    if (auto* body = rb.get()) body->addImpulse(up * startForce);
}

void Fruit::onTriggerEnter(eng::Collider& other) {
    if (other.sceneObject().tag != "Blade") return;
    if (auto* s = sound()) s->playEffect(cuttingSound);
    eng::Vec3 here = transform().position();
    eng::SceneLoader& loader = eng::scenes().loader();
    if (splash) loader.copy(*splash, here);
    eng::SceneObject* sliced = SlicedTomato ? loader.copy(*SlicedTomato, here) : nullptr;
    if (Slicing* s = stage.get()) s->barFilling();
    // The splash and halves are separate copies placed at the saved position, so they outlast the
    // tomato.
    eng::destroy(&sceneObject());
    if (sliced) eng::destroy(sliced, kSlicedLifetime);
}

}  // namespace pizza
