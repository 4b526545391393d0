#include "stages/Blade.h"

#include "Engine.h"
#include "core/World.h"
#include "input/Input.h"
#include "scene/SceneManager.h"

namespace pizza {

void Blade::reflect(eng::TypeBuilder<Blade>& t) {
    t.field("trail", &Blade::trail).field("minCuttingVelocity", &Blade::minCuttingVelocity).field("IsStopped", &Blade::IsStopped);
}

void Blade::start() {
    rb = eng::Handle<eng::Rigidbody2D>(sceneObject().getComponent<eng::Rigidbody2D>());
    cam = eng::Handle<eng::Camera>(eng::Camera::main());
    cir = eng::Handle<eng::CircleCollider2D>(sceneObject().getComponent<eng::CircleCollider2D>());
}

void Blade::onEnable() { world().services().input->listen(*this); }

void Blade::onDisable() { world().services().input->stopListening(*this); }

// The first finger (or the mouse) swipes. A finger already down when the blade
// came does not cut until it is lifted and pressed again.
void Blade::onPointer(const eng::PointerEvent& e) {
    if (e.finger != 0) return;
    finger_ = e.pos;
    if (e.earlier) return;
    if (e.kind == eng::PointerEvent::Kind::Press) pressedIn_ = e.frame, pressedLast_ = true;
    else if (e.kind == eng::PointerEvent::Kind::Release) liftedIn_ = e.frame, pressedLast_ = false;
}

// The frame's press starts a cut and its lift ends it (both in one frame: a
// trail that goes at once; a lift and then a press: the cut ends and the next
// begins); between them the blade follows the finger to where it is at the end
// of the frame, a move a frame, at any frame rate alike.
void Blade::update() {
    if (IsStopped) return;
    const uint64_t frame = world().services().frame;
    const bool again = pressedIn_ == frame && liftedIn_ == frame && pressedLast_;
    if (again) stopCutting();
    if (pressedIn_ == frame) startCutting();
    if (liftedIn_ == frame && !again) stopCutting();
    if (isCutting) updateBlade();
}

eng::Vec2 Blade::pointerInWorld() const {
    eng::Camera* c = cam.get();
    if (!c) return prePosition;
    return c->screenToWorld(finger_).xy();
}

void Blade::startCutting() {
    isCutting = true;
    if (trail) currentTrail = eng::Handle<eng::SceneObject>(eng::scenes().loader().copy(*trail, transform().position(), &sceneObject()));
    prePosition = pointerInWorld();
    if (auto* c = cir.get()) c->setEnabled(false);
}

void Blade::stopCutting() {
    isCutting = false;
    if (auto* c = cir.get()) c->setEnabled(false);
    if (auto* t = currentTrail.get()) eng::destroy(t, 2.f);
}

void Blade::updateBlade() {
    eng::Vec2 newPosition = pointerInWorld();
    if (auto* body = rb.get()) body->movePosition(newPosition);
    // Speed, not distance: the same swipe cuts alike at any frame rate.
    float dt = eng::deltaTime();
    float speed = dt > 0 ? (newPosition - prePosition).length() / dt : 0;
    bool fast = speed > minCuttingVelocity;
    if (auto* c = cir.get()) {
        bool wasOn = c->enabled();
        c->setEnabled(fast);
        // Switched on by this frame's move: the way it came counts, from the
        // point of the frame before (on the first frame after the press, from
        // where the finger went down), so a quick flick cuts alike at any
        // frame rate.
        if (fast && !wasOn)
            if (auto* body = rb.get()) body->restartSweep(prePosition);
    }
    prePosition = newPosition;
}

}  // namespace pizza
