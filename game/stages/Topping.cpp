#include "stages/Topping.h"
#include "Shared.h"

#include "Engine.h"
#include "anim/Animation.h"
#include "frame/GameManager.h"
#include "frame/LeaveStage.h"
#include "frame/RateUsPanel.h"
#include "frame/SoundManager.h"
#include "frame/StageLooks.h"
#include "input/Input.h"
#include "physics/Physics.h"
#include "rate/RatePrompt.h"
#include "render/Particles.h"
#include "scene/SceneLoader.h"
#include "scene/SceneManager.h"
#include "stages/PaintRevealMask.h"
#include "tween/Tween.h"

namespace pizza {

using eng::Handle;
using eng::SceneObject;
using eng::Vec3;

Topping* topping() { return eng::componentOfType<Topping>(eng::find("Topping")); }

void Topping::reflect(eng::TypeBuilder<Topping>& t) {
    t.field("holder", &Topping::holder)
        .field("Pizza", &Topping::Pizza)
        .field("generatingObject", &Topping::generatingObject)
        .field("SelectionButtons", &Topping::SelectionButtons)
        .field("Cheese", &Topping::Cheese)
        .field("ketchup", &Topping::ketchup)
        .field("BlackPepper", &Topping::BlackPepper)
        .field("BlackPepperLayer", &Topping::BlackPepperLayer)
        .field("ExtraToppings", &Topping::ExtraToppings)
        .field("Toppings", &Topping::Toppings)
        .field("countText", &Topping::countText)
        .field("notYetSound", &Topping::notYetSound)
        .field("NextBtn", &Topping::NextBtn)
        .field("Splash", &Topping::Splash)
        .field("ps", &Topping::ps)
        .field("BlackPepperSound", &Topping::BlackPepperSound)
        .field("selectedIndex", &Topping::selectedIndex)
        .field("counterForCheese", &Topping::counterForCheese)
        .field("counterForBlackPepper", &Topping::counterForBlackPepper)
        .field("counterForTopping", &Topping::counterForTopping)
        .field("SortingOrder", &Topping::SortingOrder)
        .field("counterForKetchup", &Topping::counterForKetchup)
        .method("tappingButtons", &Topping::tappingButtons)
        .method("cheeseComplete", &Topping::cheeseComplete)
        .method("nextSceneLoad", &Topping::nextSceneLoad);
}

int Topping::shape() const { return runState().game.GeneratedOrder; }

SceneObject* Topping::current(const std::vector<Handle<SceneObject>>& byShape) const {
    int k = shape();
    return k >= 0 && size_t(k) < byShape.size() ? byShape[size_t(k)].get() : nullptr;
}

PaintRevealMask* Topping::layer(const std::vector<Handle<SceneObject>>& byShape) const {
    return eng::componentOfType<PaintRevealMask>(current(byShape));
}

static void tintButton(eng::Button* b, eng::Color c) {
    if (!b) return;
    if (auto* im = b->sceneObject().getComponent<eng::Image>()) im->color = c;
}
static constexpr eng::Color kWhite{1, 1, 1, 1};
static constexpr eng::Color kGrey{0.5f, 0.5f, 0.5f, 1};

// ---------------------------------------------------------------- start

void Topping::start() {
    myCamera = Handle<eng::Camera>(eng::Camera::main());
    for (size_t k = 0; k < Pizza.size(); ++k)
        if (SceneObject* base = Pizza[k].get()) base->setActive(int(k) == shape());
    RateUsPanel::requestShow();
    eng::ratePrompt().countCustomEvent();
    selected.reset();
    // A kind put away with its three answers a press with the "not yet".
    for (size_t k = 0; k < 5 && k < SelectionButtons.size(); ++k)
        if (eng::Button* b = SelectionButtons[k].get())
            b->addLockedListener([this] {
                if (auto* s = sound(); s && notYetSound) s->playEffect(notYetSound);
            });
    counterForKetchup = 1;
    isSelected = false;
    selectedIndex = -1;
    counterForCheese = 0;
}

// ---------------------------------------------------------------- buttons

void Topping::select(eng::Button* b) {
    if (b && b == selected.get()) {
        tintButton(b, kWhite);
        isSelected = false;
        selected.reset();
        return;
    }
    tintButton(selected.get(), kWhite);
    tintButton(b, kGrey);
    isSelected = true;
    selected = Handle<eng::Button>(b);
}

void Topping::tappingButtons(int index) {
    if (auto* s = sound()) s->playEffect(s->buttonClick);
    selectedIndex = index;
    eng::Button* b = index >= 0 && size_t(index) < SelectionButtons.size() ? SelectionButtons[size_t(index)].get() : nullptr;
    select(b);
    switch (index) {
        case 7:  // sauce
            changingButtonState(b, false, 0.5f);
            startPainting(ketchup);
            isSelected = false;
            break;
        case 6:  // pepper: the shaker comes in
            changingButtonState(b, false, 0.5f);
            setShown(ExtraToppings, false);
            isSelected = false;
            if (b) b->interactable = false;
            tintButton(b, kWhite);
            if (SceneObject* shaker = BlackPepper.get())
                eng::tweens().moveX(*shaker, kShakerRestX, 0.5f).setEase(eng::Ease::OutBounce);
            break;
        case 5:  // cheese
            changingButtonState(b, false, 0.5f);
            startPainting(Cheese);
            isSelected = false;
            break;
        default:  // a topping stays selected (or was just deselected)
            break;
    }
}

void Topping::startPainting(const std::vector<Handle<SceneObject>>& byShape) {
    if (PaintRevealMask* l = layer(byShape)) l->stopTouch = false;
    showHint(eng::find("KetchupIndicator"), true);
    if (auto* c = eng::componentOfType<eng::MeshCollider>(current(byShape))) c->setEnabled(true);
}

// ---------------------------------------------------------------- paint reports

void Topping::cheeseComplete() {
    ++counterForCheese;
    if (counterForKetchup == 2 && counterForCheese == kCheeseReports) {
        layerDone(Cheese);
        int next = selectedIndex + 1;
        if (next >= 0 && size_t(next) < SelectionButtons.size()) changingButtonState(SelectionButtons[size_t(next)].get(), true, 1);
        celebrate(ps.get());
        showHint(eng::find("KetchupIndicator"), false);
    } else if (counterForKetchup == 1 && counterForCheese == kSauceReports) {
        layerDone(ketchup);
        if (SelectionButtons.size() > 5) changingButtonState(SelectionButtons[5].get(), true, 1);
        counterForKetchup = 2;
        celebrate(ps.get());
        showHint(eng::find("KetchupIndicator"), false);
    }
}

void Topping::layerDone(const std::vector<Handle<SceneObject>>& byShape) {
    if (PaintRevealMask* l = layer(byShape)) {
        l->stopTouch = true;
        l->clearImageWithImage();
    }
    tintButton(selected.get(), kWhite);
}

// ---------------------------------------------------------------- each frame

void Topping::update() {
    eng::Input& in = eng::input();
    if (in.pointerDown()) {
        Vec3 at = eng::pointerWorldPoint(myCamera.get());
        placeTopping(at);
        if (auto* box = eng::componentOfType<eng::BoxCollider2D>(BlackPepper.get()); box && box->bounds().contains(at)) {
            isBlackPepper = true;
            if (returning_) stopReturning();
            if (SceneObject* hint = eng::find("IndicatorTopping")) showHint(hint->child(0), true);
        }
    }
    if (isBlackPepper) carryShaker();
}

// The test is the base's collider box, not its outline: a tap just outside a
// round pizza but inside its box still places.
// With the toppings out, a tap on the pizza that places nothing (no kind
// picked) is a soft "not yet"; a kind that has its three is put away, dimmed.
void Topping::placeTopping(Vec3 at) {
    SceneObject* base = current(Pizza);
    auto* outline = eng::componentOfType<eng::PolygonCollider2D>(base);
    if (!outline || !outline->bounds().contains(at)) return;
    bool toppingsOut = Toppings && Toppings->activeInTree() && counterForTopping < kToppingsToGo;
    if (!isSelected || selectedIndex < 0 || selectedIndex >= 5) {
        if (toppingsOut)
            if (auto* s = sound(); s && notYetSound) s->playEffect(notYetSound);
        return;
    }
    if (size_t(selectedIndex) >= generatingObject.size()) return;
    if (counterForEveryTopping[size_t(selectedIndex)] > kMaxPerKind - 1 || !generatingObject[size_t(selectedIndex)]) return;
    SceneObject* t = eng::scenes().loader().copy(*generatingObject[size_t(selectedIndex)], at);
    if (auto* s = sound()) s->playEffect(s->buttonClick);
    if (auto* sr = t->getComponent<eng::SpriteRenderer>()) sr->sortingOrder = SortingOrder++;
    t->setParent(base);
    counterForEveryTopping[size_t(selectedIndex)] += 1;
    ++counterForTopping;
    showCount();
    if (counterForEveryTopping[size_t(selectedIndex)] == kMaxPerKind) kindFull(selectedIndex);
    if (counterForTopping == kToppingsToGo) {
        setShown(NextBtn, true);
        celebrate(ps.get());
    }
}

// Three of a kind: a knock says so, and its button is let go and dimmed (a press on it then gets the "not yet").
void Topping::kindFull(int kind) {
    if (auto* s = sound(); s && notYetSound) s->playEffect(notYetSound);
    eng::Button* b = size_t(kind) < SelectionButtons.size() ? SelectionButtons[size_t(kind)].get() : nullptr;
    if (b == selected.get()) select(b);  // deselects
    changingButtonState(b, false, 0.5f);
}

void Topping::showCount() {
    eng::Text* t = countText.get();
    if (!t) return;
    t->text = "Toppings: " + std::to_string(counterForTopping) + "/" + std::to_string(kToppingsToGo);
    t->sceneObject().setActive(true);
}

void Topping::carryShaker() {
    SceneObject* shaker = BlackPepper.get();
    if (!shaker) return;
    Vec3 at = eng::pointerWorldPoint(myCamera.get());
    shaker->transform.setPosition(at);
    if (at.x > kPourMinX && at.x < kPourMaxX && at.y > kPourMinY && at.y < kPourMaxY) {
        if (SceneObject* hint = eng::find("IndicatorTopping")) showHint(hint->child(0), false);
        isBlackPepper = false;
        ++poursComing_;
        eng::tweens().rotate(*shaker, {0, 0, 180}, 0.5f);
        eng::tweens().move(*shaker, kShakerPour, 0.5f).onComplete(this, [this] {
            --poursComing_;
            pour();
        });
    }
    if (eng::input().pointerUp()) {
        isBlackPepper = false;
        shaker->transform.setPosition(kShakerRest);
    }
}

// ---------------------------------------------------------------- pepper

void Topping::pour() {
    SceneObject* shaker = BlackPepper.get();
    if (!shaker) return;
    if (auto* fx = eng::componentOfType<eng::ParticleSystem>(shaker->child(0))) fx->play();
    if (auto* a = shaker->getComponent<eng::Animator>()) a->setEnabled(true);
    if (auto* s = sound()) s->playLoop(BlackPepperSound);
    startRoutine(pepper());
}

// One speck every 0.2 s; a second pour shares the count, so no speck shows twice.
eng::Routine Topping::pepper() {
    for (;;) {
        co_await eng::wait(0.2f);
        SceneObject* specks = current(BlackPepperLayer);
        size_t n = specks ? specks->childCount() : 0;
        if (size_t(counterForBlackPepper) >= n) break;
        specks->child(size_t(counterForBlackPepper))->setActive(true);
        ++counterForBlackPepper;
    }
    setShown(Toppings, true);
    showCount();
    if (auto* s = sound()) s->stopLoop();
    if (SceneObject* shaker = BlackPepper.get())
        if (auto* fx = eng::componentOfType<eng::ParticleSystem>(shaker->child(0))) fx->stop();
    celebrate(ps.get());
    putShakerBack();
}

// Done pouring, the shaker stops shaking, turns upright and goes back to its
// place beside the pizza, where it can be picked up again. Not while it is
// held or on its way to pour again.
void Topping::putShakerBack() {
    SceneObject* shaker = BlackPepper.get();
    if (!shaker || isBlackPepper || poursComing_ > 0) return;
    if (auto* a = shaker->getComponent<eng::Animator>()) a->setEnabled(false);
    eng::tweens().kill(*shaker);
    returning_ = true;
    eng::tweens().rotate(*shaker, {0, 0, 0}, kShakerBackTime);
    eng::tweens().move(*shaker, kShakerRest, kShakerBackTime).onComplete(this, [this] { returning_ = false; });
}

// Picked up on its way back: it is upright in the hand at once.
void Topping::stopReturning() {
    returning_ = false;
    if (SceneObject* shaker = BlackPepper.get()) {
        eng::tweens().kill(*shaker);
        shaker->transform.localEulerAngles = {};
    }
}

// ---------------------------------------------------------------- leaving

void Topping::nextSceneLoad() {
    // Stored in the game state and kept across the load (an older carried pizza goes).
    if (SceneObject* h = holder.get()) runState().game.carry(h);
    leaveStage(*this, Splash.get(), Destination::straight(scene::Baking));
}

}  // namespace pizza
