// The packing stage's controller.
#include "stages/Packing.h"

#include "Engine.h"
#include "Shared.h"
#include "frame/CarriedPizza.h"
#include "frame/GameManager.h"
#include "frame/LeaveStage.h"
#include "frame/SoundManager.h"
#include "frame/StageLooks.h"
#include "physics/Physics.h"
#include "scene/SceneManager.h"
#include "stages/PackingDrag.h"
#include "tween/Tween.h"

namespace pizza {

void Packing::reflect(eng::TypeBuilder<Packing>& t) {
    t.field("Holder", &Packing::Holder)
        .field("BoxTop", &Packing::BoxTop)
        .field("BoxLid", &Packing::BoxLid)
        .field("NextBtn", &Packing::NextBtn)
        .field("WellDone", &Packing::WellDone)
        .field("Splash", &Packing::Splash)
        .field("ps", &Packing::ps)
        .field("Indicator", &Packing::Indicator)
        .field("TappingIndicator", &Packing::TappingIndicator)
        .field("Spare", &Packing::Spare)
        .showsOnlyWhen([] { return !runState().game.Holder; })  // copied only when no pizza is carried
        .field("CloseSound", &Packing::CloseSound)
        .unique();
}

static eng::BoxCollider* tapTarget(eng::SceneObject* boxTop) { return eng::componentOfType<eng::BoxCollider>(boxTop); }

// ---------------------------------------------------------------- the pizza is laid out

void Packing::start() { startRoutine(play()); }

// The pizza lies beside the box until it is dragged in; it shrinks and
// settles; a tap on the box top closes the box over it; next goes on to the
// bonus wheel.
eng::Routine Packing::play() {
    // A stage entered with none carried (started on this scene directly) packs a plain one of its own.
    Holder = eng::Handle<eng::SceneObject>(
        carriedOrPlainPizza(Spare, kStart, PlainCarry::Pizza, "packing: no pizza carried, packing a plain one"));
    eng::SceneObject* pizza = Holder.get();
    if (!pizza) co_return;
    pizza->transform.setPosition(kStart);
    pizza->transform.localScale = kStartScale;
    makeDraggable(*pizza);
    // The box top cannot close the box before the pizza lies in it, and looks it.
    if (auto* sr = spriteOf(BoxTop)) sr->color = kLockedThing;

    co_await droppedIn;
    setShown(Indicator, false);
    if (!Holder) co_return;
    eng::tweens().scale(*Holder, kInBoxScale, kSettleTime);
    co_await eng::tweens().move(*Holder, kInBox, kSettleTime);
    eng::BoxCollider* top = tapTarget(BoxTop.get());
    if (!top) co_return;
    top->setEnabled(true);
    if (auto* sr = spriteOf(BoxTop)) sr->color = {1, 1, 1, 1};
    setShown(TappingIndicator, true);

    co_await eng::pressed(*top);
    closeBox();
    co_await eng::pressed(NextBtn.get());
    leaveStage(*this, Splash.get(), Destination::straight(scene::Spinwheel));
}

// The pizza is pressed on a 3D box collider; one that came without gets a box
// around its sprites.
void Packing::makeDraggable(eng::SceneObject& pizza) {
    auto* drag = pizza.getComponent<PackingDrag>();
    if (!drag) drag = pizza.addComponent<PackingDrag>();  // one left from an earlier visit serves
    drag->stage = eng::Handle<Packing>(this);
    auto* box = pizza.getComponent<eng::BoxCollider>();
    if (!box) {
        box = pizza.addComponent<eng::BoxCollider>();
        eng::Bounds b;
        for (auto* sr : pizza.findAllInTree<eng::SpriteRenderer>()) {
            eng::Bounds s = sr->bounds();
            if (!s.empty) { b.encapsulate(s.min); b.encapsulate(s.max); }
        }
        if (!b.empty) {
            eng::Vec3 sc = pizza.transform.lossyScale();
            eng::Vec3 c = pizza.transform.inverseTransformPoint(b.center());
            box->center = {c.x, c.y, 0};
            box->size = {sc.x ? b.size().x / sc.x : 1, sc.y ? b.size().y / sc.y : 1, 1};
        }
    }
    box->setEnabled(true);
}

// ---------------------------------------------------------------- the box closes

void Packing::closeBox() {
    playClick();
    playClip(CloseSound);
    if (auto* c = tapTarget(BoxTop.get())) c->setEnabled(false);
    setShown(BoxLid, true);
    setShown(BoxTop, false);
    runState().game.releaseCarriedPizza();  // the pizza ends its life in the box
    setShown(TappingIndicator, false);
    celebrate(ps.get());
    setShown(WellDone, true);
    setShown(NextBtn, true);
}

}  // namespace pizza
