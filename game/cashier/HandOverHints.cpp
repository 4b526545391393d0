// The hand-over's two hints: the box, then the notes.
#include "cashier/HandOverHints.h"

#include "cashier/CashierDrag.h"
#include "cashier/Cashier.h"
#include "Engine.h"
#include "frame/StageLooks.h"
#include "physics/Physics.h"

namespace pizza {

void HandOverHints::reflect(eng::TypeBuilder<HandOverHints>& t) {
    t.field("boxHint", &HandOverHints::boxHint).field("notesHint", &HandOverHints::notesHint).field("wait", &HandOverHints::wait);
}

// The box rests on the counter and can be dragged, and nobody holds it.
eng::SceneObject* HandOverHints::boxWaiting() const {
    auto* counter = sceneObject().getComponent<Cashier>();
    eng::SceneObject* b = counter ? counter->box.get() : nullptr;
    auto* drag = b ? b->getComponent<CashierDrag>() : nullptr;
    if (!drag || drag->returning() || drag->held()) return nullptr;
    return b;
}

// The first note of the payment that has not been tapped yet.
eng::SceneObject* HandOverHints::noteWaiting() const {
    auto* counter = sceneObject().getComponent<Cashier>();
    if (!counter) return nullptr;
    for (const auto& h : counter->arrayOfGeneratedNotes) {
        eng::SceneObject* note = h.get();
        auto* c = note ? note->getComponent<eng::BoxCollider2D>() : nullptr;
        if (c && c->enabled() && note->activeInTree()) return note;
    }
    return nullptr;
}

// The wait starts again whenever what waits for the player changes (the box
// picked up or back, a note tapped).
void HandOverHints::update() {
    eng::SceneObject* b = boxWaiting();
    eng::SceneObject* note = b ? nullptr : noteWaiting();
    eng::SceneObject* next = b ? b : note;
    if (next != waitingFor_.get()) {
        waitingFor_ = eng::Handle<eng::SceneObject>(next);
        waited_ = 0;
    } else if (next) {
        waited_ += world().deltaTime();
    }
    bool due = next && waited_ >= wait;
    if (b && boxHint) boxHint->transform.setPosition(b->transform.position());
    showHint(boxHint.get(), b && due);
    if (note && notesHint) notesHint->transform.setPosition(note->transform.position());
    showHint(notesHint.get(), note && due);
}

}  // namespace pizza
