// A banknote's press: into the till.
#include "cashier/CashClicking.h"

#include "Engine.h"
#include "frame/SoundManager.h"
#include "physics/Physics.h"
#include "render/Sprites.h"
#include "tween/Tween.h"

namespace pizza {

void CashClicking::reflect(eng::TypeBuilder<CashClicking>& t) {
    t.field("MoveTowards", &CashClicking::MoveTowards).field("collectSound", &CashClicking::collectSound);
}

void CashClicking::start() {
    myCollider = eng::Handle<eng::BoxCollider2D>(sceneObject().getComponent<eng::BoxCollider2D>());
    if (myCollider) startRoutine(waitForTap());
}

// False until start() has found the collider, and false again whenever the collider's bounds are
// empty.
bool CashClicking::collectable() const {
    auto* c = myCollider.get();
    return c && !c->bounds().empty;
}

// A press inside the note, even where another note lies over it: it jumps into
// the till, shrinking on the way.
eng::Routine CashClicking::waitForTap() {
    eng::BoxCollider2D* c = myCollider.get();
    co_await c->pressedInside;
    if (auto* s = sound()) {
        s->playEffect(s->buttonClick);
        if (collectSound) s->playEffect(collectSound);
    }
    c->setEnabled(false);  // collected once
    eng::Vec3 till = MoveTowards ? MoveTowards->transform.position() : transform().position();
    eng::tweens().jump(sceneObject(), till, kJumpHeight, 1, kFlightSeconds);
    co_await eng::tweens().scale(sceneObject(), {kCollectedScale, kCollectedScale, 1}, kFlightSeconds);
    inTill.raise();
    sceneObject().setActive(false);
}

}  // namespace pizza
