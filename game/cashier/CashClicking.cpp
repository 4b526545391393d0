// A banknote's press: into the till.
#include "cashier/CashClicking.h"

#include "Engine.h"
#include "frame/SoundManager.h"
#include "input/Input.h"
#include "physics/Physics.h"
#include "render/Sprites.h"
#include "tween/Tween.h"

namespace pizza {

void CashClicking::reflect(eng::TypeBuilder<CashClicking>& t) {
    t.field("MoveTowards", &CashClicking::MoveTowards).field("collectSound", &CashClicking::collectSound);
}

void CashClicking::start() {
    myCollider = eng::Handle<eng::BoxCollider2D>(sceneObject().getComponent<eng::BoxCollider2D>());
    myCamera = eng::Handle<eng::Camera>(eng::Camera::main());
}

bool CashClicking::collectable() const {
    auto* c = myCollider.get();
    return c && !c->bounds().empty;
}

// A press inside the note: it jumps into the till, shrinking on the way.
void CashClicking::update() {
    if (!eng::input().pointerDown()) return;
    eng::BoxCollider2D* c = myCollider.get();
    if (!c || !eng::pointerOver(*c, myCamera.get())) return;
    if (auto* s = sound()) {
        s->playEffect(s->buttonClick);
        if (collectSound) s->playEffect(collectSound);
    }
    c->setEnabled(false);  // collected once
    eng::Vec3 till = MoveTowards ? MoveTowards->transform.position() : transform().position();
    eng::tweens().jump(sceneObject(), till, kJumpHeight, 1, kFlightSeconds);
    eng::tweens().scale(sceneObject(), {kCollectedScale, kCollectedScale, 1}, kFlightSeconds).onComplete(this, [this] {
        collected();
    });
}

void CashClicking::collected() {
    inTill.raise();
    sceneObject().setActive(false);
}

}  // namespace pizza
