// The topping stage's controller: the stage as one script, from the sauce to the pizza handed on.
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
        .field("pickedRing", &Topping::pickedRing)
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
        .method("cheeseComplete", &Topping::cheeseComplete);
}

int Topping::shape() const { return runState().game.GeneratedOrder; }

eng::Button* Topping::button(int index) const {
    return index >= 0 && size_t(index) < SelectionButtons.size() ? SelectionButtons[size_t(index)].get() : nullptr;
}

SceneObject* Topping::current(const std::vector<Handle<SceneObject>>& byShape) const {
    int k = shape();
    return k >= 0 && size_t(k) < byShape.size() ? byShape[size_t(k)].get() : nullptr;
}

PaintRevealMask* Topping::layer(const std::vector<Handle<SceneObject>>& byShape) const {
    return eng::componentOfType<PaintRevealMask>(current(byShape));
}

// The picked button wears the ring; the others none. The ring lies in the
// same full-screen frame as the buttons, so it takes the button's place as is.
void Topping::showPicked(eng::Button* b) {
    SceneObject* ring = pickedRing.get();
    if (!ring) return;
    if (b) {
        SceneObject& at = b->sceneObject();
        if (auto* from = at.getComponent<eng::RectTransform>())
            if (auto* to = ring->getComponent<eng::RectTransform>()) to->anchor = from->anchor;
        ring->transform.localPosition = at.transform.localPosition;
    }
    ring->setActive(b != nullptr);
}

// Locked or spent: not pressable, its icon faded over a greyed slot (the
// slot is the button's own picture here); unlocked: all at full colour.
void Topping::lockLook(eng::Button* b, bool locked) {
    changingButtonState(b, !locked, locked ? 0.5f : 1);
    if (!b) return;
    if (auto* im = b->sceneObject().getComponent<eng::Image>()) im->color = locked ? kLockedSlot : eng::Color{1, 1, 1, 1};
}

// ---------------------------------------------------------------- the stage

// The sauce, then the cheese: each button lets its layer be painted until
// enough of it shows, and lights the next. The pepper button calls the shaker
// in; the first pour done, the toppings are out, and the ninth placed shows
// the next button. The shaker and the pizza take presses from the start
// (pressesOnTheTable): the shaker can be picked up wherever it stands, and a
// tap on the pizza places the kind picked, once there is one.
eng::Routine Topping::play() {
    co_await eng::uiEvent(world(), "sauce");
    spreadLayer(kSauceButton, ketchup, kSauceReports);
    co_await layerPainted;
    layerDone(ketchup, kCheeseButton);
    step_ = Step::Cheese;

    co_await eng::uiEvent(world(), "cheese");
    spreadLayer(kCheeseButton, Cheese, kCheeseReports);
    co_await layerPainted;
    layerDone(Cheese, kPepperButton);
    step_ = Step::Pepper;

    co_await eng::uiEvent(world(), "pepper");
    callShakerIn();
    co_await toppingsOut;
    step_ = Step::Toppings;
    startRoutine(pickingKinds());

    co_await ninthPlaced;
    setShown(NextBtn, true);
    celebrate(ps.get());
    co_await eng::uiEvent(world(), "next");
    step_ = Step::Leaving;
    handOn();
}

void Topping::awake() {
    for (size_t k = 0; k < Pizza.size(); ++k)
        if (SceneObject* base = Pizza[k].get(); base && int(k) != shape()) base->leaveOut();
}

void Topping::start() {
    myCamera = Handle<eng::Camera>(eng::Camera::main());
    for (size_t k = 0; k < Pizza.size(); ++k)
        if (SceneObject* base = Pizza[k].get()) base->setActive(int(k) == shape());
    RateUsPanel::requestShow();
    eng::ratePrompt().countCustomEvent();
    selected.reset();
    // A kind put away with its three answers a press with the "not yet".
    for (int k = 0; k < 5; ++k)
        if (eng::Button* b = button(k))
            b->addLockedListener([this] {
                if (auto* s = sound(); s && notYetSound) s->playEffect(notYetSound);
            });
    isSelected = false;
    selectedIndex = -1;
    counterForCheese = 0;
    startRoutine(pressesOnTheTable());
    startRoutine(play());
}

// Once the toppings are out: a kind's button picks it, or puts it down again.
eng::Routine Topping::pickingKinds() {
    for (;;) {
        size_t kind = co_await eng::uiEvent(world(), "tomato", "mushroom", "olive", "salami", "basil");
        pickKind(int(kind));
    }
}

// A press on the shaker picks it up; a press anywhere places the kind picked
// if it lands on the pizza. The lift lets the shaker go where the finger is:
// it pours there if that is over the pizza, and goes back to its rest.
eng::Routine Topping::pressesOnTheTable() {
    eng::Input* in = world().services().input;
    auto* shaker = eng::componentOfType<eng::BoxCollider>(BlackPepper.get());
    if (!in || !shaker) co_return;
    for (;;) {
        size_t what = co_await eng::firstOf(shaker->pressedOn, in->pressed, in->lifted);
        if (what == 0) takeShaker();
        else if (what == 1) placeTopping(eng::pointerWorldPoint(myCamera.get()));
        else if (isBlackPepper) letGoOfShaker();
    }
}

// ---------------------------------------------------------------- buttons

void Topping::pressButton(int index) {
    if (auto* s = sound()) s->playEffect(s->buttonClick);
    selectedIndex = index;
    select(button(index));
}

void Topping::select(eng::Button* b) {
    if (b && b == selected.get()) {
        showPicked(nullptr);
        isSelected = false;
        selected.reset();
        return;
    }
    showPicked(b);
    isSelected = true;
    selected = Handle<eng::Button>(b);
}

// A topping stays selected (or was just deselected).
void Topping::pickKind(int kind) { pressButton(kind); }

// The layer's button is in use, and the layer takes paint until `reports`
// marker texels (counted over both layers) have shown.
void Topping::spreadLayer(int index, const std::vector<Handle<SceneObject>>& byShape, int reports) {
    pressButton(index);
    // In use: no second press, but at full colour under the ring until the layer is done.
    changingButtonState(button(index), false, 1);
    startPainting(byShape);
    isSelected = false;
    paintGoal_ = reports;
}

bool Topping::painting() const {
    PaintRevealMask* l = step_ == Step::Sauce ? layer(ketchup) : step_ == Step::Cheese ? layer(Cheese) : nullptr;
    return l && !l->stopTouch;
}

void Topping::startPainting(const std::vector<Handle<SceneObject>>& byShape) {
    if (PaintRevealMask* l = layer(byShape)) l->stopTouch = false;
    showHint(eng::find("KetchupIndicator"), true);
    if (auto* c = eng::componentOfType<eng::MeshCollider>(current(byShape))) c->setEnabled(true);
}

// The pepper button is spent and the shaker bounces in to its rest.
void Topping::callShakerIn() {
    pressButton(kPepperButton);
    eng::Button* b = button(kPepperButton);
    lockLook(b, true);
    setShown(ExtraToppings, false);
    showPicked(nullptr);  // the pepper is in the shaker's hands now
    isSelected = false;
    if (b) b->interactable = false;
    if (SceneObject* shaker = BlackPepper.get())
        eng::tweens().moveX(*shaker, kShakerRestX, 0.5f).setEase(eng::Ease::OutBounce);
}

// ---------------------------------------------------------------- paint reports

void Topping::cheeseComplete() {
    ++counterForCheese;
    if (counterForCheese == paintGoal_) layerPainted.raise();
}

// The layer shows whole and takes no more paint; the next button lights up,
// a cheer, and the rubbing hint goes.
void Topping::layerDone(const std::vector<Handle<SceneObject>>& byShape, int unlock) {
    if (PaintRevealMask* l = layer(byShape)) {
        l->stopTouch = true;
        l->clearImageWithImage();
    }
    showPicked(nullptr);
    lockLook(selected.get(), true);  // spent
    lockLook(button(unlock), false);
    celebrate(ps.get());
    showHint(eng::find("KetchupIndicator"), false);
}

// ---------------------------------------------------------------- toppings

// The test is the base's collider box, not its outline: a tap just outside a
// round pizza but inside its box still places.
// A tap on the pizza that does nothing is a soft "not yet": with the toppings
// out and no kind picked, or before they are out while no layer takes paint
// (a button or the shaker is next). A kind that has its three is put away, dimmed.
void Topping::placeTopping(Vec3 at) {
    SceneObject* base = current(Pizza);
    auto* outline = eng::componentOfType<eng::PolygonCollider2D>(base);
    if (!outline || !outline->bounds().contains(at)) return;
    bool out = Toppings && Toppings->activeInTree();
    bool waits = (out && counterForTopping < kToppingsToGo) || (!out && !painting());
    if (!isSelected || selectedIndex < 0 || selectedIndex >= 5) {
        if (waits)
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
    if (counterForTopping == kToppingsToGo) ninthPlaced.raise();
}

// Three of a kind: a knock says so, and its button is let go and dimmed (a press on it then gets the "not yet").
void Topping::kindFull(int kind) {
    if (auto* s = sound(); s && notYetSound) s->playEffect(notYetSound);
    eng::Button* b = button(kind);
    if (b == selected.get()) select(b);  // deselects
    lockLook(b, true);
}

void Topping::showCount() {
    eng::Text* t = countText.get();
    if (!t) return;
    // Up to nine it counts toward the oven; past it (up to three of each kind
    // may still go on) only how many lie on the pizza: never "12/9".
    std::string placed = "Toppings: " + std::to_string(counterForTopping);
    t->text = counterForTopping <= kToppingsToGo ? placed + "/" + std::to_string(kToppingsToGo) : placed;
    t->sceneObject().setActive(true);
}

// ---------------------------------------------------------------- the shaker in the hand

// Picked up (on its way back too: upright in the hand at once); the drop zone shows.
void Topping::takeShaker() {
    isBlackPepper = true;
    if (returning_) stopReturning();
    if (SceneObject* hint = eng::find("IndicatorTopping")) showHint(hint->child(0), true);
}

void Topping::update() {
    if (isBlackPepper) followFinger();
}

// In the hand, the shaker is where the finger is; over the pizza it turns over
// and pours, and is out of the hand.
void Topping::followFinger() {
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
}

// Let go: where the finger lifted decides a pour, and the shaker is put at its rest.
void Topping::letGoOfShaker() {
    followFinger();
    isBlackPepper = false;
    if (SceneObject* shaker = BlackPepper.get()) shaker->transform.setPosition(kShakerRest);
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
    toppingsOut.raise();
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

void Topping::handOn() {
    // Stored in the game state and kept across the load (an older carried pizza goes).
    if (SceneObject* h = holder.get()) runState().game.carry(h);
    leaveStage(*this, Splash.get(), Destination::straight(scene::Baking));
}

}  // namespace pizza
