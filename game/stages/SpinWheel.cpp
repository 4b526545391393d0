// The bonus wheel's stage controller.
#include "stages/SpinWheel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine.h"
#include "RunState.h"
#include "cashier/Cashier.h"
#include "frame/LeaveStage.h"
#include "frame/SoundManager.h"
#include "frame/StageLooks.h"
#include "physics/Physics.h"
#include "render/Sprites.h"
#include "tween/Tween.h"
#include "stages/SpinWheelCollision.h"
#include "ui/Ui.h"

namespace pizza {

void SpinWheel::reflect(eng::TypeBuilder<SpinWheel>& t) {
    t.field("Wheel", &SpinWheel::Wheel)
        .field("PizzaToTurnOn", &SpinWheel::PizzaToTurnOn)
        .field("joystick", &SpinWheel::joystick)
        .field("CrossArrow", &SpinWheel::CrossArrow)
        .field("ThrowBtn", &SpinWheel::ThrowBtn)
        .field("NextBtn", &SpinWheel::NextBtn)
        .field("RetryBtn", &SpinWheel::RetryBtn)
        .field("Splash", &SpinWheel::Splash)
        .field("ps", &SpinWheel::ps)
        .field("chance", &SpinWheel::chance)
        .field("ForkToThrow", &SpinWheel::ForkToThrow)
        .field("hittingSound", &SpinWheel::hittingSound)
        .field("notYet", &SpinWheel::notYet)
        .field("bonusText", &SpinWheel::bonusText);
}


bool SpinWheel::isPizzaSegment(const std::string& name) { return name == "P1" || name == "P3" || name == "P6"; }

static eng::Vec3 flat(eng::Vec3 p) { return {p.x, p.y, 0}; }

// ---------------------------------------------------------------- start

void SpinWheel::start() {
    for (SpinWheelCollision* segment : world().all<SpinWheelCollision>()) segment->stage = eng::Handle<SpinWheel>(this);
    startRoutine(play());
    startRoutine(steering());
}

// The wheel turns steadily, half a turn every 5 s, one way for ever. Each
// press of the throw button sends the next of the four forks at the
// cross-hair; three pizzas hit, or the last fork stuck, end the throwing.
// Next goes on to the counter, retry plays the stage again with four fresh
// forks, both through the loading scene.
eng::Routine SpinWheel::play() {
    myCamera = eng::Camera::main();
    showBonus();
    if (eng::SceneObject* w = Wheel.get())
        eng::tweens()
            .rotate(*w, {0, 0, 180}, kHalfTurnSeconds)
            .setEase(eng::Ease::Linear)
            .setLoops(-1, eng::LoopType::Incremental);

    while (!over_) {
        co_await eng::pressed(ThrowBtn.get());
        eng::SceneObject* fork = numberOfTurn >= 0 && size_t(numberOfTurn) < ForkToThrow.size() ? ForkToThrow[size_t(numberOfTurn)].get() : nullptr;
        eng::SceneObject* aim = CrossArrow.get();
        if (!fork || !aim) continue;
        throwFork(*fork, *aim);
        co_await eng::tweens().move(*fork, flat(aim->transform.position()), kForkFlight);
        forkLanded(flying_);
    }

    size_t choice = co_await eng::uiEvent(world(), "next", "retry");
    // One way out: the other button is not taken as well while the curtain closes.
    for (auto* b : {eng::componentOfType<eng::Button>(NextBtn.get()), eng::componentOfType<eng::Button>(RetryBtn.get())})
        if (b) b->interactable = false;
    leaveStage(*this, Splash.get(), Destination::throughLoading(choice == 0 ? scene::Cashier : scene::Spinwheel));
}

// ---------------------------------------------------------------- aiming

float SpinWheel::calculatingJoyStickValues(eng::Vec3 p, float XFixed, float yFixed) {
    xInc = p.x - XFixed;
    yInc = p.y - yFixed;
    return calculatingCircle(p, XFixed, yFixed);
}

float SpinWheel::calculatingCircle(eng::Vec3 p, float XFixed, float yFixed) const {
    return eng::hypot(p.x - XFixed, p.y - yFixed);
}

// A press on the knob takes hold of it (with a click); from then on each frame
// steers, wherever the finger goes, until it lifts and the knob springs back.
// Once the forks are thrown the knob is off, and a press on it knocks.
eng::Routine SpinWheel::steering() {
    auto* knob = eng::componentOfType<eng::BoxCollider>(joystick.get());
    if (!knob) co_return;
    for (;;) {
        if (co_await eng::firstOf(knob->pressedOn, knob->pressedWhileOff) == 1) {
            joystickShake_.knock(notYet);
            continue;
        }
        Dragging = true;
        playClick();
        co_await eng::firstOf(knob->released, throwsEnded_);  // a knob held as the last fork lands lets go
        Dragging = false;
        if (eng::SceneObject* k = joystick.get()) k->transform.localPosition = {};
    }
}

void SpinWheel::update() {
    if (Dragging) steer();
    if (eng::SceneObject* k = joystick.get(); k && k->parent()) joystickShake_.step(k->parent()->transform, eng::deltaTime());
}

// The knob follows the finger within its reach; the cross-hair moves by the
// finger's offset from the joystick centre, so a finger held far out steers
// fast. A step that would take the cross-hair out of the circle is not taken.
void SpinWheel::steer() {
    eng::Vec3 finger = eng::pointerWorldPoint(myCamera);
    float reach = calculatingJoyStickValues(finger, kJoystickCentre.x, kJoystickCentre.y);
    if (eng::SceneObject* knob = joystick.get(); knob && reach <= kKnobReach) knob->transform.setPosition(finger);
    eng::SceneObject* aim = CrossArrow.get();
    if (!aim) return;
    eng::Vec3 next = flat(aim->transform.position() + eng::Vec3{xInc, yInc, 0} * eng::deltaTime());
    if (calculatingCircle(next, kAimCentre.x, kAimCentre.y) < kAimRadius) aim->transform.setPosition(next);
}

// Nothing more to aim: the knob lets go and is off, the joystick greyed.
void SpinWheel::lockJoystick() {
    eng::SceneObject* knob = joystick.get();
    if (!knob) return;
    if (auto* c = knob->getComponent<eng::BoxCollider>()) c->setEnabled(false);
    Dragging = false;
    knob->transform.localPosition = {};
    for (eng::SceneObject* part : {knob, knob->parent()})
        if (auto* sr = spriteOf(part)) sr->color = kLockedThing;
}

// ---------------------------------------------------------------- the segment under the cross-hair

void SpinWheel::collidedWith(eng::SceneObject* temp) { tempSegment = eng::Handle<eng::SceneObject>(temp); }

void SpinWheel::collidedAfter() { tempSegment = {}; }

// ---------------------------------------------------------------- throwing

eng::Button* SpinWheel::throwButton() const { return eng::componentOfType<eng::Button>(ThrowBtn.get()); }

bool SpinWheel::throwing() const { return bool(flying_); }

// The fork flies off to the cross-hair, growing smaller as it goes into the
// wheel (the flight itself is the script's to wait for).
void SpinWheel::throwFork(eng::SceneObject& fork, eng::SceneObject& aim) {
    (void)aim;
    if (auto* s = sound(); s && hittingSound) s->playEffect(hittingSound);
    if (auto* b = throwButton()) b->interactable = false;
    if (size_t(numberOfTurn) < chance.size()) setShown(chance[size_t(numberOfTurn)], false);
    flying_ = eng::Handle<eng::SceneObject>(&fork);
    eng::tweens().scale(fork, {kStuckForkScale, kStuckForkScale, 1}, kForkFlight);
}

// The fork sticks: it turns with the wheel from now on, and scores if it went
// into a pizza that has not been hit yet.
void SpinWheel::forkLanded(eng::Handle<eng::SceneObject> fork) {
    flying_ = {};
    if (eng::SceneObject* f = fork.get(); f && Wheel) f->setParent(Wheel.get(), true);
    if (auto* b = throwButton()) b->interactable = true;
    if (eng::SceneObject* seg = tempSegment.get(); seg && NumberOfRight <= kHitsToWin - 1 && isPizzaSegment(seg->name()))
        scoreHit(*seg);
    if (numberOfTurn >= kForks - 1) {  // the last fork has landed
        if (auto* s = sound()) s->playHitEffect();
        throwingOver();
    } else {
        ++numberOfTurn;
    }
}

void SpinWheel::scoreHit(eng::SceneObject& segment) {
    // That pizza cannot score again.
    for (auto& c : segment.components())
        if (auto* col = dynamic_cast<eng::Collider*>(c.get()); col && !col->is3D()) col->setEnabled(false);
    if (size_t(NumberOfRight) < PizzaToTurnOn.size()) setShown(PizzaToTurnOn[size_t(NumberOfRight)], true);
    ++NumberOfRight;
    // The best go of this order is paid at the counter (a retry may do better, never worse).
    int& best = runState().shift.wheelHits;
    best = std::max(best, NumberOfRight);
    showBonus();
    celebrate(ps.get());
    if (NumberOfRight == kHitsToWin) throwingOver();
}

// What the counter will pay for this order's best go (a retry starts from it).
void SpinWheel::showBonus() {
    eng::Text* t = bonusText.get();
    if (!t) return;
    t->text = "Bonus: " + std::to_string(runState().shift.wheelHits * Cashier::kBonusPerWheelHit) + "$";
}

// No fork is thrown any more; the way on (and another go) is offered.
void SpinWheel::throwingOver() {
    over_ = true;
    changingButtonState(throwButton(), false, 0.5f);
    lockJoystick();
    throwsEnded_.raise();
    setShown(RetryBtn, true);
    setShown(NextBtn, true);
}

}  // namespace pizza
