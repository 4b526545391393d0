// The oven stage's controller: the tray's ride as a routine, the button, the bar and its marks, next and replay.
#include "stages/Oven.h"
#include "Shared.h"

#include "Engine.h"
#include "anim/Animation.h"
#include "core/Log.h"
#include "frame/GameManager.h"
#include "frame/LeaveStage.h"
#include "frame/SoundManager.h"
#include "frame/StageLooks.h"
#include "input/Input.h"
#include "physics/Physics.h"
#include "scene/SceneManager.h"
#include "stages/PaintRevealMask.h"
#include "tween/Tween.h"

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
        .field("CookedSound", &Oven::CookedSound)
        .field("BurntSound", &Oven::BurntSound)
        .method("nextBtnPress", &Oven::nextBtnPress)
        .method("replayBtnPress", &Oven::replayBtnPress)
        .unique();
}

eng::SpriteRenderer* Oven::spriteOf(const eng::Handle<eng::SceneObject>& h) const {
    return eng::componentOfType<eng::SpriteRenderer>(h.get());
}

float Oven::barWidth() const { return Bar ? Bar->size.x : 0.f; }

static eng::Collider* colliderOf(eng::SceneObject* go) { return eng::componentOfType<eng::BoxCollider2D>(go); }

static void play(const eng::ClipRef& clip) {
    if (auto* s = sound(); s && clip) s->playEffect(clip);
}

static void click() {
    if (auto* s = sound()) s->playEffect(s->buttonClick);
}

// ---------------------------------------------------------------- the tray comes in

// The pizza the topping stage handed on. An oven entered with none (started
// on this scene directly) bakes a plain pizza of its own, carried the same way
// so that a replay finds it again.
eng::SceneObject* Oven::carriedPizza() {
    GameManager& gm = runState().game;
    if (!gm.Holder && Spare) {
        eng::logInfo("oven: no pizza carried, baking a plain one");
        gm.carry(copyPlainPizza(*Spare, kWaitingPlace));
    }
    return gm.Holder.get();
}

eng::SceneObject* copyPlainPizza(const eng::Template& plain, eng::Vec3 at) {
    eng::SceneObject* carrier = eng::scenes().loader().copy(plain, at);
    int k = runState().game.GeneratedOrder;
    if (eng::SceneObject* bases = carrier->child(0))
        for (size_t i = 0; i < bases->childCount(); ++i) bases->child(i)->setActive(int(i) == k);
    return carrier;
}

void Oven::start() {
    if (TestForState) TestForState->sprite = StopText;
    eng::SceneObject* carried = carriedPizza();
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
    startRoutine(carryIn());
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

// The tray slides into view, the pizza goes into the oven and stays there, the
// tray slides out, and the button starts to pulse.
eng::Routine Oven::carryIn() {
    co_await eng::tweens().moveY(*holder, kTrayInY, 1).setDelay(1);
    if (!holderChild) co_return;
    eng::tweens().scale(*holderChild, {kOvenScale, kOvenScale, 1}, 1);
    co_await eng::tweens().localMoveY(*holderChild, kOvenLocalY, 1);
    holderChild->setParent(nullptr, true);
    co_await eng::tweens().moveY(*holder, kTrayOut.y, 1);
    waitingButton(false);
    if (auto* c = colliderOf(OvenButton.get())) c->setEnabled(true);
    pulseButton();
}

// While the tray rides in, and while it bakes before the cooked mark, a press
// on the button would not take: it looks locked (a press on it gets the "not
// yet" knock of OvenHints), then lights up and pulses.
void Oven::waitingButton(bool waiting) {
    if (auto* sr = spriteOf(OvenButton)) sr->color = waiting ? kSpentButton : kWhite;
    if (TestForState) TestForState->color = {1, 1, 1, waiting ? kSpentLabelAlpha : 1.f};
}

// The button pulses to grey and back to the colour it had, again and again.
void Oven::pulseButton() {
    if (auto* sr = spriteOf(OvenButton)) eng::tweens().color(*sr, kGrey, 1).setLoops(-1, eng::LoopType::Restart);
}

void Oven::calmButton() {
    if (auto* c = colliderOf(OvenButton.get())) c->setEnabled(false);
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

// ---------------------------------------------------------------- each frame

bool Oven::buttonPressed() const {
    eng::Collider* c = colliderOf(OvenButton.get());
    return c && eng::input().pointerDown() && eng::pointerOver(*c, eng::Camera::main());
}

void Oven::update() {
    if (buttonPressed()) pressed();
    if (StartedCooking) bake();
}

void Oven::pressed() {
    click();
    calmButton();
    if (StartedCooking) stopOven();
    else startOven();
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
    if (WhenCooked) {
        celebrate(ps.get());
        setShown(NextBtn, true);
    }
}

void Oven::bake() {
    if (Bar) {
        if (Bar->size.x < kBarEnd) Bar->size.x += eng::deltaTime() * kGrowth;
        else StartedCooking = false;
    }
    float w = barWidth();
    if (w >= kCookedMark && !WhenCooked) cooked();
    if (w >= kBurntMark && !WhenBurned) burnt();
}

void Oven::cooked() {
    WhenCooked = true;
    waitingButton(false);
    if (auto* c = colliderOf(OvenButton.get())) c->setEnabled(true);
    pulseButton();
    if (auto* light = spriteOf(OvenLight)) eng::tweens().fade(*light, 0, 0.5f).setLoops(-1, eng::LoopType::Yoyo);
    if (eng::SceneObject* base = currentBase())
        for (size_t i = 0; i < 2 && i < base->childCount(); ++i) base->child(i)->setActive(false);
    if (Steam) Steam->play();
    play(CookedSound);
    showLooks(&Ingredients::CookedImage);
}

void Oven::burnt() {
    WhenBurned = true;
    spendButton();
    if (Smoke) Smoke->play();
    if (eng::SceneObject* l = OvenLight.get()) eng::tweens().kill(*l);
    if (auto* light = spriteOf(OvenLight)) light->color = kWhite;
    if (auto* layer = spriteOf(BurnLayer)) layer->color = kWhite;
    setShown(ReplayBtn, true);
    play(BurntSound);
    showLooks(&Ingredients::BurnImage);
}

void Oven::showLooks(eng::SpriteRef Ingredients::*look) {
    if (eng::SceneObject* pizza = holderChild.get())
        for (Ingredients* part : pizza->findAllInTree<Ingredients>(false)) part->show(part->*look);
}

// ---------------------------------------------------------------- leaving

// The baked pizza goes on to packing; the unbaked one it was copied from is let go.
void Oven::nextBtnPress() {
    runState().game.carry(holderChild.get());
    if (eng::SceneObject* tray = holder.get()) eng::destroy(tray);
    leaveStage(*this, Splash.get(), Destination::straight(scene::Packing));
}

// No click: the curtain closes and this stage starts again with the unbaked pizza.
void Oven::replayBtnPress() { leaveStage(*this, Splash.get(), Destination::straight(scene::Baking), ExitSound::None); }

}  // namespace pizza
