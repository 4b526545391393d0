// The oven stage's controller: the tray's ride as a routine, the button, the bar and its marks, next and replay.
#include "stages/_6Baking.h"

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

const eng::Color _6Baking::kSpentButton{0.7f, 0.68f, 0.66f, 1};

void _6Baking::reflect(eng::TypeBuilder<_6Baking>& t) {
    t.field("holder", &_6Baking::holder)
        .field("holderChild", &_6Baking::holderChild)
        .field("OvenButton", &_6Baking::OvenButton)
        .field("OvenLight", &_6Baking::OvenLight)
        .field("CookingLayer", &_6Baking::CookingLayer)
        .field("BurnLayer", &_6Baking::BurnLayer)
        .field("fan", &_6Baking::fan)
        .field("TestForState", &_6Baking::TestForState)
        .field("Bar", &_6Baking::Bar)
        .field("NextBtn", &_6Baking::NextBtn)
        .field("ReplayBtn", &_6Baking::ReplayBtn)
        .field("Splash", &_6Baking::Splash)
        .field("ps", &_6Baking::ps)
        .field("StartText", &_6Baking::StartText)
        .field("StopText", &_6Baking::StopText)
        .field("Steam", &_6Baking::Steam)
        .field("Smoke", &_6Baking::Smoke)
        .field("Tray", &_6Baking::Tray)
        .field("Spare", &_6Baking::Spare)
        .field("CookedSound", &_6Baking::CookedSound)
        .field("BurntSound", &_6Baking::BurntSound)
        .method("NextBtnPress", &_6Baking::NextBtnPress)
        .method("ReplayBtnPress", &_6Baking::ReplayBtnPress)
        .unique();
}

eng::SpriteRenderer* _6Baking::spriteOf(const eng::Handle<eng::SceneObject>& h) const {
    return eng::componentOfType<eng::SpriteRenderer>(h.get());
}

float _6Baking::barWidth() const { return Bar ? Bar->size.x : 0.f; }

static eng::Collider* colliderOf(eng::SceneObject* go) { return eng::componentOfType<eng::BoxCollider2D>(go); }

static void play(const eng::ClipRef& clip) {
    if (auto* s = sound(); s && clip) s->PlayEffect(clip);
}

static void click() {
    if (auto* s = sound()) s->PlayEffect(s->buttonClick);
}

// ---------------------------------------------------------------- the tray comes in

// The pizza the topping stage handed on. An oven entered with none (started
// on this scene directly) bakes a plain pizza of its own, carried the same way
// so that a replay finds it again.
eng::SceneObject* _6Baking::carriedPizza() {
    GameManager& gm = GameManager::Instance();
    if (!gm.Holder && Spare) {
        eng::logInfo("oven: no pizza carried, baking a plain one");
        gm.carry(copyPlainPizza(*Spare, kWaitingPlace));
    }
    return gm.Holder.get();
}

eng::SceneObject* copyPlainPizza(const eng::Template& plain, eng::Vec3 at) {
    eng::SceneObject* carrier = eng::scenes().loader().copy(plain, at);
    int k = GameManager::Instance().GeneratedOrder;
    if (eng::SceneObject* bases = carrier->child(0))
        for (size_t i = 0; i < bases->childCount(); ++i) bases->child(i)->setActive(int(i) == k);
    return carrier;
}

void _6Baking::start() {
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
    startRoutine(carryIn());
}

// The tray rides with the copy, right under the pizza's base, and stays behind
// when the pizza goes into the oven.
void _6Baking::putOnTray(eng::SceneObject& copy) {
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
void _6Baking::revealLayers() {
    eng::SceneObject* base = currentBase();
    if (!base) return;
    for (size_t i = 0; i < 2 && i < base->childCount(); ++i)
        if (auto* layer = base->child(i)->getComponent<PaintRevealMask>()) layer->ClearImageWithImage();
}

eng::SceneObject* _6Baking::currentBase() const {
    eng::SceneObject* pizza = holderChild.get();
    int k = GameManager::Instance().GeneratedOrder;
    return pizza && k >= 0 ? pizza->child(size_t(k)) : nullptr;
}

// The tray slides into view, the pizza goes into the oven and stays there, the
// tray slides out, and the button starts to pulse.
eng::Routine _6Baking::carryIn() {
    co_await eng::tweens().moveY(*holder, kTrayInY, 1).setDelay(1);
    if (!holderChild) co_return;
    eng::tweens().scale(*holderChild, {kOvenScale, kOvenScale, 1}, 1);
    co_await eng::tweens().localMoveY(*holderChild, kOvenLocalY, 1);
    holderChild->setParent(nullptr, true);
    co_await eng::tweens().moveY(*holder, kTrayOut.y, 1);
    if (auto* c = colliderOf(OvenButton.get())) c->setEnabled(true);
    pulseButton();
}

// The button pulses to grey and back to the colour it had, again and again.
void _6Baking::pulseButton() {
    if (auto* sr = spriteOf(OvenButton)) eng::tweens().color(*sr, kGrey, 1).setLoops(-1, eng::LoopType::Restart);
}

void _6Baking::calmButton() {
    if (auto* c = colliderOf(OvenButton.get())) c->setEnabled(false);
    if (eng::SceneObject* b = OvenButton.get()) eng::tweens().kill(*b);
    if (auto* sr = spriteOf(OvenButton)) sr->color = kWhite;
}

// Stopped or burnt, the button has done its work: dimmed, its word faded, as a
// locked button looks, so that its "start" does not ask for another press.
void _6Baking::spendButton() {
    calmButton();
    if (auto* sr = spriteOf(OvenButton)) sr->color = kSpentButton;
    if (TestForState) TestForState->color = {1, 1, 1, kSpentLabelAlpha};
}

// ---------------------------------------------------------------- each frame

bool _6Baking::buttonPressed() const {
    eng::Collider* c = colliderOf(OvenButton.get());
    return c && eng::input().pointerDown() && eng::pointerOver(*c, eng::Camera::main());
}

void _6Baking::update() {
    if (buttonPressed()) pressed();
    if (StartedCooking) bake();
}

void _6Baking::pressed() {
    click();
    calmButton();
    if (StartedCooking) stopOven();
    else startOven();
}

void _6Baking::startOven() {
    StartedCooking = true;
    if (TestForState) TestForState->sprite = StartText;
    if (auto* light = spriteOf(OvenLight)) eng::tweens().color(*light, kClear, 1).setLoops(-1, eng::LoopType::Yoyo);
    if (auto* layer = spriteOf(CookingLayer)) eng::tweens().color(*layer, kWhite, 2);
    if (auto* a = eng::componentOfType<eng::Animator>(fan.get())) a->setEnabled(true);
}

void _6Baking::stopOven() {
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

void _6Baking::bake() {
    if (Bar) {
        if (Bar->size.x < kBarEnd) Bar->size.x += eng::deltaTime() * kGrowth;
        else StartedCooking = false;
    }
    float w = barWidth();
    if (w >= kCookedMark && !WhenCooked) cooked();
    if (w >= kBurntMark && !WhenBurned) burnt();
}

void _6Baking::cooked() {
    WhenCooked = true;
    if (auto* c = colliderOf(OvenButton.get())) c->setEnabled(true);
    pulseButton();
    if (auto* light = spriteOf(OvenLight)) eng::tweens().fade(*light, 0, 0.5f).setLoops(-1, eng::LoopType::Yoyo);
    if (eng::SceneObject* base = currentBase())
        for (size_t i = 0; i < 2 && i < base->childCount(); ++i) base->child(i)->setActive(false);
    if (Steam) Steam->play();
    play(CookedSound);
    showLooks(&Ingredients::CookedImage);
}

void _6Baking::burnt() {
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

void _6Baking::showLooks(eng::SpriteRef Ingredients::*look) {
    if (eng::SceneObject* pizza = holderChild.get())
        for (Ingredients* part : pizza->findAllInTree<Ingredients>(false)) part->show(part->*look);
}

// ---------------------------------------------------------------- leaving

// The baked pizza goes on to packing; the unbaked one it was copied from is let go.
void _6Baking::NextBtnPress() {
    GameManager::Instance().carry(holderChild.get());
    if (eng::SceneObject* tray = holder.get()) eng::destroy(tray);
    leaveStage(*this, Splash.get(), Destination::straight(scene::Packing));
}

// No click: the curtain closes and this stage starts again with the unbaked pizza.
void _6Baking::ReplayBtnPress() { leaveStage(*this, Splash.get(), Destination::straight(scene::Baking), ExitSound::None); }

}  // namespace pizza
