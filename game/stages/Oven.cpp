// The oven stage's controller: the stage as one script, from the tray's ride to next or replay.
#include "stages/Oven.h"

#include "Engine.h"
#include "Shared.h"
#include "anim/Animation.h"
#include "frame/CarriedPizza.h"
#include "frame/GameManager.h"
#include "frame/LeaveStage.h"
#include "frame/SoundManager.h"
#include "frame/StageLooks.h"
#include "physics/Physics.h"
#include "scene/SceneManager.h"
#include "stages/PaintRevealMask.h"
#include "tween/Tween.h"
#include "ui/Ui.h"

namespace pizza {

namespace {
constexpr eng::Color kWhite{1, 1, 1, 1};
constexpr eng::Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr eng::Color kClear{1, 1, 1, 0};
}  // namespace

const eng::Color Oven::kSpentButton{0.7f, 0.68f, 0.66f, 1};

void Oven::reflect(eng::TypeBuilder<Oven>& t) {
    t.field("holder", &Oven::holder)
        .field("holderChild", &Oven::holderChild)
        .field("OvenButton", &Oven::OvenButton)
        .field("OvenLight", &Oven::OvenLight)
        .field("CookingLayer", &Oven::CookingLayer)
        .field("BurnLayer", &Oven::BurnLayer)
        .field("fan", &Oven::fan)
        .field("TestForState", &Oven::TestForState)
        .field("Bar", &Oven::Bar)
        .field("NextBtn", &Oven::NextBtn)
        .field("ReplayBtn", &Oven::ReplayBtn)
        .field("Splash", &Oven::Splash)
        .field("ps", &Oven::ps)
        .field("StartText", &Oven::StartText)
        .field("StopText", &Oven::StopText)
        .field("Steam", &Oven::Steam)
        .field("Smoke", &Oven::Smoke)
        .field("Tray", &Oven::Tray)
        .field("Spare", &Oven::Spare)
        .showsOnlyWhen([] { return !runState().game.Holder; })  // copied only when no pizza is carried
        .field("CookedSound", &Oven::CookedSound)
        .field("BurntSound", &Oven::BurntSound)
        .unique();
}

float Oven::barWidth() const { return Bar ? Bar->size.x : 0.f; }

eng::BoxCollider* Oven::buttonCollider() const { return eng::componentOfType<eng::BoxCollider>(OvenButton.get()); }

// ---------------------------------------------------------------- the stage

// The tray slides into view, the pizza goes into the oven and stays there, the
// tray slides out. The button starts the oven; once the bar passes the cooked
// mark it stops it, and the baked pizza goes on to packing. Left until the
// burnt mark, the pizza burns and only a replay is offered.
eng::Routine Oven::play() {
    co_await eng::tweens().moveY(*holder, kTrayInY, 1).setDelay(1);
    if (!holderChild) co_return;
    eng::tweens().scale(*holderChild, {kOvenScale, kOvenScale, 1}, 1);
    co_await eng::tweens().localMoveY(*holderChild, kOvenLocalY, 1);
    holderChild->setParent(nullptr, true);
    co_await eng::tweens().moveY(*holder, kTrayOut.y, 1);

    eng::BoxCollider* button = buttonCollider();
    if (!button) co_return;
    offerButton();
    co_await eng::pressed(*button);
    takePress();
    startOven();

    co_await cookedMark;
    cooked();
    if (co_await eng::firstOf(button->pressedOn, burntMark) == 0) {
        takePress();
        stopOven();
        co_await eng::pressed(NextBtn.get());
        // The baked pizza goes on; the unbaked one it was copied from is let go.
        runState().game.carry(holderChild.get());
        if (eng::SceneObject* tray = holder.get()) eng::destroy(tray);
        leaveStage(*this, Splash.get(), Destination::straight(scene::Packing));
    } else {
        burnt();
        co_await eng::pressed(ReplayBtn.get());
        // No click: the curtain closes and this stage starts again with the unbaked pizza.
        leaveStage(*this, Splash.get(), Destination::straight(scene::Baking), ExitSound::None);
    }
}

// ---------------------------------------------------------------- the tray comes in

// An oven entered with no pizza carried (started on this scene directly)
// bakes a plain one of its own, carried the same way so that a replay finds it again.
void Oven::start() {
    if (TestForState) TestForState->sprite = StopText;
    eng::SceneObject* carried =
        carriedOrPlainPizza(Spare, kWaitingPlace, PlainCarry::Carrier, "oven: no pizza carried, baking a plain one");
    if (!carried) return;
    carried->transform.setPosition(kWaitingPlace);  // stays alive so that a replay can copy it

    eng::SceneObject* copy = eng::copyObject(world(), *carried, nullptr);
    copy->transform.localEulerAngles = {};
    copy->transform.setPosition(kTrayOut);
    holder = eng::Handle<eng::SceneObject>(copy);
    holderChild = eng::Handle<eng::SceneObject>(copy->child(0));
    revealLayers();

    if (auto* own = copy->getComponent<eng::SpriteRenderer>()) own->color = kWhite;
    putOnTray(*copy);
    waitingButton(true);
    startRoutine(play());
}

// The tray rides with the copy, right under the pizza's base, and stays behind
// when the pizza goes into the oven.
void Oven::putOnTray(eng::SceneObject& copy) {
    if (!Tray) return;
    eng::SceneObject* tray = world().createObject("Tray", &copy);
    eng::SceneObject* base = currentBase();
    eng::Vec3 under = base ? copy.transform.inverseTransformPoint(base->transform.position()) : eng::Vec3{};
    tray->transform.localPosition = {under.x, under.y, 0};
    auto* sr = tray->addComponent<eng::SpriteRenderer>();
    sr->sprite = Tray;
    sr->sortingOrder = -1;  // under the pizza it carries
}

// The copied sauce and cheese start hidden again: they are shown whole.
void Oven::revealLayers() {
    eng::SceneObject* base = currentBase();
    if (!base) return;
    for (size_t i = 0; i < 2 && i < base->childCount(); ++i)
        if (auto* layer = base->child(i)->getComponent<PaintRevealMask>()) layer->clearImageWithImage();
}

eng::SceneObject* Oven::currentBase() const {
    eng::SceneObject* pizza = holderChild.get();
    int k = runState().game.GeneratedOrder;
    return pizza && k >= 0 ? pizza->child(size_t(k)) : nullptr;
}

// ---------------------------------------------------------------- the button

// While the tray rides in, and while it bakes before the cooked mark, a press
// on the button would not take: it looks locked (a press on it gets the "not
// yet" knock of OvenHints), then lights up and pulses.
void Oven::waitingButton(bool waiting) {
    if (auto* sr = spriteOf(OvenButton)) sr->color = waiting ? kSpentButton : kWhite;
    if (TestForState) TestForState->color = {1, 1, 1, waiting ? kSpentLabelAlpha : 1.f};
}

// Pressable, pulsing to grey and back to the colour it had, again and again.
void Oven::offerButton() {
    waitingButton(false);
    if (auto* c = buttonCollider()) c->setEnabled(true);
    pulseButton();
}

void Oven::pulseButton() {
    if (auto* sr = spriteOf(OvenButton)) eng::tweens().color(*sr, kGrey, 1).setLoops(-1, eng::LoopType::Restart);
}

// A press the oven takes: a click, and the button calms until it is wanted again.
void Oven::takePress() {
    playClick();
    calmButton();
}

void Oven::calmButton() {
    if (auto* c = buttonCollider()) c->setEnabled(false);
    if (eng::SceneObject* b = OvenButton.get()) eng::tweens().kill(*b);
    if (auto* sr = spriteOf(OvenButton)) sr->color = kWhite;
}

// Stopped or burnt, the button has done its work: dimmed, its word faded, as a
// locked button looks, so that its "start" does not ask for another press.
void Oven::spendButton() {
    calmButton();
    if (auto* sr = spriteOf(OvenButton)) sr->color = kSpentButton;
    if (TestForState) TestForState->color = {1, 1, 1, kSpentLabelAlpha};
}

// ---------------------------------------------------------------- the heat

void Oven::update() {
    if (StartedCooking) bake();
}

void Oven::startOven() {
    StartedCooking = true;
    if (TestForState) TestForState->sprite = StartText;
    if (auto* light = spriteOf(OvenLight)) eng::tweens().color(*light, kClear, 1).setLoops(-1, eng::LoopType::Yoyo);
    if (auto* layer = spriteOf(CookingLayer)) eng::tweens().color(*layer, kWhite, 2);
    if (auto* a = eng::componentOfType<eng::Animator>(fan.get())) a->setEnabled(true);
    waitingButton(true);  // until the cooked mark
}

void Oven::stopOven() {
    StartedCooking = false;
    if (eng::SceneObject* l = OvenLight.get()) eng::tweens().kill(*l);
    if (auto* light = spriteOf(OvenLight)) light->color = kWhite;
    if (auto* a = eng::componentOfType<eng::Animator>(fan.get())) a->setEnabled(false);
    if (TestForState) TestForState->sprite = StopText;
    if (Steam) Steam->stop();
    if (Smoke) Smoke->stop();
    spendButton();
    celebrate(ps.get());
    setShown(NextBtn, true);
}

// The bar grows 0.1 a second up to its end; the marks are told once each.
void Oven::bake() {
    if (Bar) {
        if (Bar->size.x < kBarEnd) Bar->size.x += eng::deltaTime() * kGrowth;
        else StartedCooking = false;
    }
    float w = barWidth();
    if (w >= kCookedMark && !WhenCooked) {
        WhenCooked = true;
        cookedMark.raise();
    }
    if (w >= kBurntMark && !WhenBurned) {
        WhenBurned = true;
        burntMark.raise();
    }
}

// The pizza is done: the button pulses again to be stopped, the steam rises,
// the bell rings and the toppings show cooked.
void Oven::cooked() {
    offerButton();
    if (auto* light = spriteOf(OvenLight)) eng::tweens().fade(*light, 0, 0.5f).setLoops(-1, eng::LoopType::Yoyo);
    if (eng::SceneObject* base = currentBase())
        for (size_t i = 0; i < 2 && i < base->childCount(); ++i) base->child(i)->setActive(false);
    if (Steam) Steam->play();
    playClip(CookedSound);
    showLooks(&Ingredients::CookedImage);
}

void Oven::burnt() {
    spendButton();
    if (Smoke) Smoke->play();
    if (eng::SceneObject* l = OvenLight.get()) eng::tweens().kill(*l);
    if (auto* light = spriteOf(OvenLight)) light->color = kWhite;
    if (auto* layer = spriteOf(BurnLayer)) layer->color = kWhite;
    setShown(ReplayBtn, true);
    playClip(BurntSound);
    showLooks(&Ingredients::BurnImage);
}

void Oven::showLooks(eng::SpriteRef Ingredients::*look) {
    if (eng::SceneObject* pizza = holderChild.get())
        for (Ingredients* part : pizza->findAllInTree<Ingredients>(false)) part->show(part->*look);
}

}  // namespace pizza
