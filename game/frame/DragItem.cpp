// The drag skeleton: press, follow the finger, drop or glide back.
#include "frame/DragItem.h"

#include "Engine.h"
#include "frame/SoundManager.h"
#include "frame/StageLooks.h"
#include "input/Input.h"
#include "physics/Physics.h"
#include "render/Sprites.h"
#include "tween/Tween.h"

namespace pizza {

// ---------------------------------------------------------------- DragEvent

int DragEvent::add(Handler h) {
    // The id is taken once, before the loop, so that a retry keeps it.
    int id = nextId_++;
    std::shared_ptr<const List> cur = list_.load();
    std::shared_ptr<const List> next;
    // A published list is never changed: each try edits a copy and swaps it in only if `cur` is
    // still the current list. A failed swap reloads `cur` and builds again, which is why `h` is
    // copied and not moved.
    do {
        auto n = cur ? std::make_shared<List>(*cur) : std::make_shared<List>();
        n->emplace_back(id, h);
        next = std::move(n);
    } while (!list_.compare_exchange_weak(cur, next));
    return id;
}

void DragEvent::remove(int id) {
    std::shared_ptr<const List> cur = list_.load();
    std::shared_ptr<const List> next;
    do {
        if (!cur) return;
        auto n = std::make_shared<List>(*cur);
        std::erase_if(*n, [id](const auto& e) { return e.first == id; });
        next = std::move(n);
    } while (!list_.compare_exchange_weak(cur, next));
}

void DragEvent::raise() const {
    // The snapshot stays alive for the whole loop: a handler added meanwhile is first called at
    // the next raise, and one removed meanwhile is still called in this one.
    std::shared_ptr<const List> cur = list_.load();  // a handler may change the list
    if (!cur) return;
    for (const auto& [id, h] : *cur) h();
}

size_t DragEvent::size() const {
    auto cur = list_.load();
    return cur ? cur->size() : 0;
}

// ---------------------------------------------------------------- skeleton

eng::Vec3 DragItem::pointerWorld() const {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return transform().position();
    return cam->screenToWorld(eng::input().pointerPosition(), screenPoint.z);
}

void DragItem::pressSound() {
    if (auto* s = sound()) s->playEffect(s->buttonClick);
}

void DragItem::onPointerDown() {
    if (!takesPress()) return;
    pressed_ = true;
    pos = transform().position();
    // Keeps the grabbed spot under the finger: an item at x 2 pressed at 1.5 has offset 0.5, so a
    // finger at 3 asks for 3.5. `pos` is also where the glide back ends.
    offset = pos - pointerWorld();
    eng::tweens().pause(sceneObject());
    if (usesDragLayer()) setDrawLayer(sceneObject(), "DragLayer");
    pressSound();
    onPressed();
    ActionDownEvent.raise();
}

// Only a press this item took has drag steps and a release: a finger already
// down when the item became draggable (it landed or slid in under it) is not its.
void DragItem::onPointerDrag() {
    if (!pressed_ || !takesDragAndRelease()) return;
    eng::Vec3 p = follow(pointerWorld() + offset);
    p.z = 0;
    transform().setPosition(p);
    // Tested at each drag step, so the drop happens with the finger still down, not at the
    // release.
    if (inDropZone(p)) {
        drop();
        dropped.raise();
    }
    onDragged(p);
    ActionMoveEvent.raise();
}

void DragItem::onPointerUp() {
    if (!pressed_) return;
    pressed_ = false;
    if (!takesDragAndRelease()) return;
    eng::Engine::current().platform().setCursorVisible(true);
    parked_.clear();
    // Only colliders enabled now are parked, so one that was already off stays off after the
    // glide. With them off the item can't be caught by them on its way back.
    for (auto& c : sceneObject().components())
        if (auto* box = dynamic_cast<eng::BoxCollider*>(c.get()); box && box->enabled() && !box->destroyPending()) {
            box->setEnabled(false);
            parked_.emplace_back(box);
        }
    returning_ = true;
    // Speed-based, so the time depends on the distance: 3 units at a speed of 1 take 3 seconds.
    eng::tweens().move(sceneObject(), pos, returnSpeed()).setSpeedBased().onComplete(this, [this] {
        returning_ = false;
        for (auto& h : parked_)
            if (eng::Component* b = h.get()) b->setEnabled(true);
        parked_.clear();
        eng::tweens().resume(sceneObject());
        if (usesDragLayer()) setDrawLayer(sceneObject(), "Default");
        onReturned();
    });
    // Runs as the glide begins; onReturned() follows at its end.
    onReleased();
    ActionUpEvent.raise();
}

void DragItem::endDragging() {
    if (auto* box = sceneObject().getComponent<eng::BoxCollider>()) eng::destroy(box);
    eng::destroy(this);
}

}  // namespace pizza
