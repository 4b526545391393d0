// The dough kitchen's stage controller: the buttons, and each action as a routine.
#include "kitchen/DoughKitchen.h"
#include "Shared.h"

#include "Engine.h"
#include "anim/Animation.h"
#include "frame/GameManager.h"
#include "frame/LeaveStage.h"
#include "frame/SoundManager.h"
#include "frame/StageLooks.h"
#include "kitchen/CookingDrag.h"
#include "kitchen/MixerDrag.h"
#include "physics/Physics.h"
#include "render/Particles.h"
#include "render/Sprites.h"
#include "tween/Tween.h"

namespace pizza {

using eng::SceneObject;
using eng::Handle;
using eng::Vec3;

DoughKitchen* cooking() {
    SceneObject* go = eng::find("Cooking");
    return go ? go->getComponent<DoughKitchen>() : nullptr;
}

void DoughKitchen::reflect(eng::TypeBuilder<DoughKitchen>& t) {
    t.field("IngredientGrid", &DoughKitchen::IngredientGrid)
        .field("ShapeGrid", &DoughKitchen::ShapeGrid)
        .field("ListOfButtons", &DoughKitchen::ListOfButtons)
        .field("ItemsToDrag", &DoughKitchen::ItemsToDrag)
        .field("BowlLayers", &DoughKitchen::BowlLayers)
        .field("selectedShapes", &DoughKitchen::selectedShapes)
        .field("ShapeDough", &DoughKitchen::ShapeDough)
        .field("eggCracking", &DoughKitchen::eggCracking)
        .field("Bowl", &DoughKitchen::Bowl)
        .field("waterSound", &DoughKitchen::waterSound)
        .field("flourSound", &DoughKitchen::flourSound)
        .field("sugarSound", &DoughKitchen::sugarSound)
        .field("oilSound", &DoughKitchen::oilSound)
        .field("yeastSound", &DoughKitchen::yeastSound)
        .field("saltSound", &DoughKitchen::saltSound)
        .field("cutSound", &DoughKitchen::cutSound)
        .field("EggSound", &DoughKitchen::EggSound)
        .field("MixRing", &DoughKitchen::MixRing)
        .field("NextBtn", &DoughKitchen::NextBtn)
        .field("Splash", &DoughKitchen::Splash)
        .field("ps", &DoughKitchen::ps)
        .field("OilLayer", &DoughKitchen::OilLayer)
        .field("BtnSelection", &DoughKitchen::BtnSelection)
        .method("onGridButtonPress", &DoughKitchen::onGridButtonPress)
        .method("afterEggCracked", &DoughKitchen::afterEggCracked)
        .method("afterBowlRotated", &DoughKitchen::afterBowlRotated)
        .method("shapeSelection", &DoughKitchen::shapeSelection)
        .method("loadingNextScene", &DoughKitchen::loadingNextScene);
}

static SceneObject* at(const std::vector<Handle<SceneObject>>& list, int i) {
    return i >= 0 && size_t(i) < list.size() ? list[size_t(i)].get() : nullptr;
}

// The items and moulds wait beside the view, out of it on any screen.
void DoughKitchen::start() {
    for (auto& h : ItemsToDrag)
        if (SceneObject* item = h.get()) placeOutOfView(*item);
    for (auto& h : selectedShapes)
        if (SceneObject* mould = h.get()) placeOutOfView(*mould);
}

// ---------------------------------------------------------------- buttons

void DoughKitchen::changingButtonState(eng::Button* tempBtn, bool value, float clr) {
    pizza::changingButtonState(tempBtn, value, clr);
}

void DoughKitchen::onGridButtonPress(int item) {
    if (auto* s = sound()) s->playEffect(s->buttonClick);
    BtnSelection = item;
    if (item >= 0 && size_t(item) < ListOfButtons.size()) changingButtonState(ListOfButtons[size_t(item)].get(), false, 0.5f);
    if (SceneObject* called = at(ItemsToDrag, item)) startRoutine(callingItems(Handle<SceneObject>(called)));
    if (item == 8)
        if (SceneObject* g = IngredientGrid.get()) g->setActive(false);
}

void DoughKitchen::unlockNextButton() {
    int next = BtnSelection + 1;
    if (next >= 0 && size_t(next) < ListOfButtons.size()) changingButtonState(ListOfButtons[size_t(next)].get(), true, 1);
}

// The item slides in with a bounce, becomes draggable, and bobs.
eng::Routine DoughKitchen::callingItems(Handle<SceneObject> item) {
    co_await eng::tweens().moveX(*item, kCallInX, 0.5f).setEase(eng::Ease::OutBounce);
    item->addComponent<CookingDrag>();
    if (item->name() == "roller") showHint(eng::find("DoughIndicator"), true);
    float y = item->transform.position().y;
    eng::tweens().moveY(*item, y + 0.2f, 0.5f).setLoops(-1, eng::LoopType::Yoyo);
}

// ---------------------------------------------------------------- actions

void DoughKitchen::itemPerformingAction(SceneObject* tempItem) {
    if (!tempItem) return;
    Handle<SceneObject> item(tempItem);
    switch (BtnSelection) {
        case 0: case 1: case 2: case 3: case 5: startRoutine(pouring(item)); break;
        case 4: startRoutine(shaking(item)); break;
        case 6: startRoutine(cracking(item)); break;
        case 7: startRoutine(settlingMixer(item)); break;
        default: break;  // the mould's drop: the cut takes it
    }
}

// Over the bowl, tilt, pour while the layer rises, tilt back, leave.
eng::Routine DoughKitchen::pouring(Handle<SceneObject> item) {
    Handle<eng::ParticleSystem> fx(item->findInTree<eng::ParticleSystem>());
    float tilt = BtnSelection == 3 || BtnSelection == 5 ? -100.f : -68.f;
    co_await eng::tweens().move(*item, {-2.03f, 0.8f, 0}, 0.5f);
    changingSortingLayer(item.get(), "Default");
    co_await eng::tweens().rotate(*item, {0, 0, tilt}, 0.5f);
    if (fx) fx->play();
    soundPlaying(item->name(), true);
    startStream(*item);
    SceneObject* layer = at(BowlLayers, BtnSelection);
    if (!layer) co_return;
    Vec3 s = layer->transform.localScale;
    co_await eng::tweens().scale(*layer, {s.x, 1, s.z}, 3).setDelay(0.2f);
    if (!item) co_return;
    if (fx) fx->stop();
    soundPlaying(item->name(), false);
    co_await eng::tweens().rotate(*item, {0, 0, 0}, 0.5f).setDelay(1);
    co_await eng::tweens().moveX(*item, outOfView(*item, -9), 0.5f);
    unlockNextButton();
}

// The stream shows only while it pours (it would dangle under the item while
// dragged), then thins out.
void DoughKitchen::startStream(SceneObject& item) {
    SceneObject* stream = item.child(0);
    if (!stream) return;
    auto* sr = spriteOf(stream);
    if (sr) sr->color.a = 1;
    if (sr && BtnSelection == 3) sr->sprite = OilLayer;
    eng::tweens().scale(*stream, {0.3f, 0, 0}, 3);
}

// Upside down over the bowl, shaken by its own animation while the layer fades in.
eng::Routine DoughKitchen::shaking(Handle<SceneObject> item) {
    Handle<eng::ParticleSystem> fx(item->findInTree<eng::ParticleSystem>());
    eng::tweens().rotate(*item, {0, 0, -130}, 0.5f);
    co_await eng::tweens().move(*item, {-1.66f, 0.58f, 0}, 0.5f);
    if (fx) fx->play();
    shakingAnimation(*item, true);
    soundPlaying(item->name(), true);
    auto* layer = spriteOf(at(BowlLayers, 4));
    if (!layer) co_return;
    co_await eng::tweens().color(*layer, {1, 1, 1, 1}, 2);
    if (!item) co_return;
    shakingAnimation(*item, false);
    if (fx) fx->stop();
    soundPlaying(item->name(), false);
    eng::tweens().rotate(*item, {0, 0, 0}, 0.5f);
    co_await eng::tweens().moveX(*item, outOfView(*item, -10), 0.5f);
    unlockNextButton();
}

void DoughKitchen::shakingAnimation(SceneObject& item, bool on) {
    if (auto* a = item.getComponent<eng::Animator>()) a->setEnabled(on);
}

// Over the rim, two hops, then the cracking animation takes over until its event.
eng::Routine DoughKitchen::cracking(Handle<SceneObject> item) {
    co_await eng::tweens().move(*item, {-1.609f, -0.218f, 0}, 0.5f);
    co_await eng::tweens().jump(*item, {-1.3853f, -0.3f, 0}, 1, 2, 1);
    item->setActive(false);
    if (SceneObject* e = eggCracking.get()) e->setActive(true);
    soundPlaying(item->name(), true);
}

void DoughKitchen::afterEggCracked() {
    if (SceneObject* layer = at(BowlLayers, BtnSelection)) layer->setActive(true);
    if (SceneObject* e = eggCracking.get()) e->setActive(false);
    unlockNextButton();
}

// Into the bowl, beaters down, then the player stirs (MixerDrag).
eng::Routine DoughKitchen::settlingMixer(Handle<SceneObject> mixer) {
    co_await eng::tweens().move(*mixer, {0.13f, -0.06f, 0}, 0.5f);
    changingSortingLayer(mixer.get(), "Default");
    co_await eng::tweens().moveY(*mixer, -0.75f, 0.2f);
    showHint(eng::find("MixingIndicator"), true);
    mixer->addComponent<MixerDrag>();
}

void DoughKitchen::afterMixing(SceneObject* temp) {
    if (temp) startRoutine(liftingMixer(Handle<SceneObject>(temp)));
}

// Up out of the dough, away, and the bowl turns the dough out.
eng::Routine DoughKitchen::liftingMixer(Handle<SceneObject> mixer) {
    co_await eng::tweens().moveY(*mixer, 1.04f, 0.5f);
    co_await eng::tweens().moveX(*mixer, outOfView(*mixer, -8.62f), 0.5f);
    if (SceneObject* b = Bowl.get())
        if (auto* a = b->getComponent<eng::Animator>()) a->setEnabled(true);
}

void DoughKitchen::afterBowlRotated() { unlockNextButton(); }

// ---------------------------------------------------------------- sounds and layers

void DoughKitchen::soundPlaying(const std::string& itemName, bool playing) {
    SoundManager* s = sound();
    if (!s) return;
    const eng::ClipRef* loop = itemName == "water jug"      ? &waterSound
                               : itemName == "flour"        ? &flourSound
                               : itemName == "sugar"        ? &sugarSound
                               : itemName == "olive bottle " ? &oilSound
                               : itemName == "yeast"        ? &yeastSound
                               : itemName == "Salt"         ? &saltSound
                                                            : nullptr;
    if (loop) playing ? s->playLoop(*loop) : s->stopLoop();
    if (itemName == "egg ") s->playEffect(EggSound);  // a one-shot, whatever `playing` says
}

void DoughKitchen::changingSortingLayer(SceneObject* tempObject, const std::string& layer) {
    if (tempObject) setDrawLayer(*tempObject, layer, false);
}

// ---------------------------------------------------------------- rolling, shape, cut

void DoughKitchen::afterDoughCompleted(SceneObject* roller) {
    if (!roller) return;
    if (auto* drag = roller->getComponent<CookingDrag>()) eng::destroy(drag);
    if (auto* box = roller->getComponent<eng::BoxCollider>()) eng::destroy(box);
    eng::tweens().moveX(*roller, outOfView(*roller, 10), 0.5f).onComplete(this, [this] {
        if (SceneObject* g = ShapeGrid.get()) g->setActive(true);
    });
}

void DoughKitchen::shapeSelection(int shape) {
    if (auto* s = sound()) s->playEffect(s->buttonClick);
    runState().game.GeneratedOrder = shape;
    if (SceneObject* g = ShapeGrid.get()) g->setActive(false);
    SceneObject* mould = at(selectedShapes, shape);
    if (!mould) return;
    Handle<SceneObject> h(mould);
    eng::tweens().moveX(*mould, kMouldX, 0.5f).onComplete(this, [h] {
        if (SceneObject* m = h.get()) m->addComponent<CookingDrag>();
    });
}

// Over the dough, press down, lift (the dough takes the shape as the lift
// starts), leave, celebrate.
void DoughKitchen::shapeDone(SceneObject* tempShape) {
    if (tempShape) startRoutine(cutting(Handle<SceneObject>(tempShape)));
}

eng::Routine DoughKitchen::cutting(Handle<SceneObject> mould) {
    co_await eng::tweens().move(*mould, {-1.62f, -0.38f, 0}, 0.5f);
    eng::tweens().scale(*mould, {0.5f, 0.5f, 1}, 0.5f);
    co_await eng::tweens().moveY(*mould, -0.98f, 0.5f);
    if (auto* s = sound(); s && cutSound) s->playEffect(cutSound);  // pressed into the dough
    co_await eng::tweens().moveY(*mould, -0.38f, 0.5f).setDelay(0.5f).onStart([this, mould] { doughTakesShape(mould); });
    co_await eng::tweens().moveX(*mould, outOfView(*mould, 9), 0.5f);
    celebrate();
}

void DoughKitchen::doughTakesShape(Handle<SceneObject> mould) {
    SceneObject* b = Bowl.get();
    int shape = runState().game.GeneratedOrder;
    if (auto* dough = spriteOf(b ? b->child(1) : nullptr); dough && shape >= 0 && size_t(shape) < ShapeDough.size())
        dough->sprite = ShapeDough[size_t(shape)];
    if (mould) eng::tweens().scale(*mould, {0.8f, 0.8f, 1}, 0.5f);
}

void DoughKitchen::celebrate() {
    pizza::celebrate(ps.get());
    if (SceneObject* n = NextBtn.get()) n->setActive(true);
}

// ---------------------------------------------------------------- exit

void DoughKitchen::loadingNextScene() { leaveStage(*this, Splash.get(), Destination::throughLoading(scene::Slicing)); }

}  // namespace pizza
