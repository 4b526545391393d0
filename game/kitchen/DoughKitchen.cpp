// The dough kitchen's stage controller: the stage as one script, and its steps.
#include "kitchen/DoughKitchen.h"
#include "Shared.h"

#include "Engine.h"
#include "anim/Animation.h"
#include "frame/GameManager.h"
#include "frame/LeaveStage.h"
#include "frame/SoundManager.h"
#include "frame/StageLooks.h"
#include "frame/WaitHint.h"
#include "kitchen/CookingDrag.h"
#include "kitchen/DoughCollision.h"
#include "kitchen/MixerDrag.h"
#include "physics/Physics.h"
#include "ui/UiLayout.h"
#include "render/Particles.h"
#include "render/Sprites.h"
#include "tween/Tween.h"

namespace pizza {

using eng::SceneObject;
using eng::Handle;
using eng::Vec3;

const char* const DoughKitchen::kButtonEvents[kIngredients] = {"water", "flour", "sugar",  "oil",   "salt",
                                                               "yeast", "egg",   "mixer", "roller"};
const char* const DoughKitchen::kShapeEvents[4] = {"round", "square", "heart", "star"};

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
        .field("OilLayer", &DoughKitchen::OilLayer);
}

template <class T>
static T* at(const std::vector<Handle<T>>& list, int i) {
    return i >= 0 && size_t(i) < list.size() ? list[size_t(i)].get() : nullptr;
}

eng::Button* DoughKitchen::button(Ingredient k) const { return at(ListOfButtons, k); }
SceneObject* DoughKitchen::item(Ingredient k) const { return at(ItemsToDrag, k); }

// The items and moulds wait beside the view, out of it on any screen.
void DoughKitchen::start() {
    for (auto& h : ItemsToDrag)
        if (SceneObject* item = h.get()) placeOutOfView(*item);
    for (auto& h : selectedShapes)
        if (SceneObject* mould = h.get()) placeOutOfView(*mould);
    for (WaitHint* hint : world().all<WaitHint>())
        hint->nextAction = [self = Handle<DoughKitchen>(this)]() -> std::optional<eng::Vec2> {
            DoughKitchen* kitchen = self.get();
            return kitchen ? kitchen->nextPlace() : std::nullopt;
        };
    startRoutine(play());
}

// Where the player's next press goes when it is neither a lit button nor a
// thing to drag: the ordered shape among the shapes (the first when nothing
// was ordered), then the next button.
std::optional<eng::Vec2> DoughKitchen::nextPlace() const {
    SceneObject* target = nullptr;
    if (SceneObject* grid = ShapeGrid.get(); grid && grid->activeInTree()) {
        int order = runState().game.OrderNumber;
        target = grid->find("ShapeButton" + std::to_string(order >= 0 && order < 4 ? order : 0));
    } else if (SceneObject* next = NextBtn.get(); next && next->activeInTree()) {
        target = next;
    }
    eng::Engine& e = eng::Engine::current();
    eng::UiRect r;
    if (!target || !e.uiLayout().rectOf(*target, e.platform().width(), e.platform().height(), r)) return std::nullopt;
    return eng::Vec2{r.box.x + r.box.w / 2, r.box.y + r.box.h / 2};
}

// ---------------------------------------------------------------- the stage

eng::Routine DoughKitchen::play() {
    // Into the bowl, one after the other.
    co_await pouring(Water);
    co_await pouring(Flour);
    co_await pouring(Sugar);
    co_await pouring(Oil);
    co_await shaking(Salt);
    co_await pouring(Yeast);
    co_await cracking(Egg);
    // Stirred into a dough, turned out, rolled flat.
    co_await mixing();
    co_await rolling();
    // The shape the player picks is cut out; then on to slicing.
    size_t shape = co_await eng::uiEvent(world(), kShapeEvents[0], kShapeEvents[1], kShapeEvents[2], kShapeEvents[3]);
    co_await cutting(int(shape));
    celebrate();
    co_await eng::uiEvent(world(), "next");
    leaveStage(*this, Splash.get(), Destination::throughLoading(scene::Slicing));
}

// ---------------------------------------------------------------- the item comes in

// The ingredient's button lights up; pressed, it dims, and the item slides in
// with a bounce, becomes draggable, and bobs. The rolling pin's press puts the
// grid away, and its hint shows once it waits.
eng::Routine DoughKitchen::callIn(Ingredient k) {
    changingButtonState(button(k), true, 1);
    co_await eng::uiEvent(world(), kButtonEvents[k]);
    playClick();
    changingButtonState(button(k), false, 0.5f);
    SceneObject* it = item(k);
    if (!it) co_return;
    takeable(*it, false);
    eng::TweenRef slide = eng::tweens().moveX(*it, kCallInX, 0.5f).setEase(eng::Ease::OutBounce);
    if (SceneObject* g = IngredientGrid.get(); g && k == Roller) g->setActive(false);
    co_await slide;
    takeable(*it, true);
    makeDraggable(*it);
    if (k == Roller) showHint(eng::find("DoughIndicator"), true);
    float y = it->transform.position().y;
    eng::tweens().moveY(*it, y + 0.2f, 0.5f).setLoops(-1, eng::LoopType::Yoyo);
}

// Until an item can be taken it looks it, and a press on it gets the "not
// yet" knock (its NotYetKnock, its boxes being off) and nothing else.
void DoughKitchen::takeable(SceneObject& item, bool can) {
    lookTakeable(item, can);
    for (auto& c : item.components())
        if (auto* box = dynamic_cast<eng::BoxCollider*>(c.get()); box && !box->destroyPending()) box->setEnabled(can);
}

// Draggable, onto the bowl.
void DoughKitchen::makeDraggable(SceneObject& item) { item.addComponent<CookingDrag>()->bowl = Bowl; }

// The ingredient called in and dragged onto the bowl.
eng::Routine DoughKitchen::intoTheBowl(Ingredient k) {
    co_await callIn(k);
    auto* drag = eng::componentOfType<CookingDrag>(item(k));
    if (!drag) co_return;
    co_await drag->dropped;
}

// ---------------------------------------------------------------- the ingredients

// Dropped on the bowl: over it, tilt, pour while the layer rises, tilt back, leave.
eng::Routine DoughKitchen::pouring(Ingredient k) {
    co_await intoTheBowl(k);
    Handle<SceneObject> item(this->item(k));
    if (!item) co_return;

    Handle<eng::ParticleSystem> fx(item->findInTree<eng::ParticleSystem>());
    float tilt = k == Oil || k == Yeast ? -100.f : -68.f;
    co_await eng::tweens().move(*item, {-2.03f, 0.8f, 0}, 0.5f);
    changingSortingLayer(item.get(), "Default");
    co_await eng::tweens().rotate(*item, {0, 0, tilt}, 0.5f);
    if (fx) fx->play();
    soundPlaying(item->name(), true);
    startStream(*item, k == Oil);
    SceneObject* layer = at(BowlLayers, k);
    if (!layer) co_return;
    Vec3 s = layer->transform.localScale;
    co_await eng::tweens().scale(*layer, {s.x, 1, s.z}, 3).setDelay(0.2f);
    if (!item) co_return;
    if (fx) fx->stop();
    soundPlaying(item->name(), false);
    co_await eng::tweens().rotate(*item, {0, 0, 0}, 0.5f).setDelay(1);
    co_await eng::tweens().moveX(*item, outOfView(*item, -9), 0.5f);
}

// The stream shows only while it pours (it would dangle under the item while
// dragged), then thins out.
void DoughKitchen::startStream(SceneObject& item, bool oil) {
    SceneObject* stream = item.child(0);
    if (!stream) return;
    auto* sr = spriteOf(stream);
    if (sr) sr->color.a = 1;
    if (sr && oil) sr->sprite = OilLayer;
    eng::tweens().scale(*stream, {0.3f, 0, 0}, 3);
}

// Dropped on the bowl: upside down over it, shaken by its own animation while
// the layer fades in.
eng::Routine DoughKitchen::shaking(Ingredient k) {
    co_await intoTheBowl(k);
    Handle<SceneObject> item(this->item(k));
    if (!item) co_return;

    Handle<eng::ParticleSystem> fx(item->findInTree<eng::ParticleSystem>());
    eng::tweens().rotate(*item, {0, 0, -130}, 0.5f);
    co_await eng::tweens().move(*item, {-1.66f, 0.58f, 0}, 0.5f);
    if (fx) fx->play();
    shakingAnimation(*item, true);
    soundPlaying(item->name(), true);
    auto* layer = spriteOf(at(BowlLayers, k));
    if (!layer) co_return;
    co_await eng::tweens().color(*layer, {1, 1, 1, 1}, 2);
    if (!item) co_return;
    shakingAnimation(*item, false);
    if (fx) fx->stop();
    soundPlaying(item->name(), false);
    eng::tweens().rotate(*item, {0, 0, 0}, 0.5f);
    co_await eng::tweens().moveX(*item, outOfView(*item, -10), 0.5f);
}

void DoughKitchen::shakingAnimation(SceneObject& item, bool on) {
    if (auto* a = item.getComponent<eng::Animator>()) a->setEnabled(on);
}

// Dropped on the bowl: over the rim, two hops, then the cracking animation
// takes over; at its "eggCracked" the egg is in the bowl.
eng::Routine DoughKitchen::cracking(Ingredient k) {
    co_await intoTheBowl(k);
    Handle<SceneObject> item(this->item(k));
    if (!item) co_return;

    co_await eng::tweens().move(*item, {-1.609f, -0.218f, 0}, 0.5f);
    co_await eng::tweens().jump(*item, {-1.3853f, -0.3f, 0}, 1, 2, 1);
    item->setActive(false);
    SceneObject* crack = eggCracking.get();
    if (crack) crack->setActive(true);
    soundPlaying(item->name(), true);
    auto* clip = eng::componentOfType<eng::Animator>(crack);
    if (!clip) co_return;
    co_await eng::animationEvent(*clip, "eggCracked");
    if (SceneObject* layer = at(BowlLayers, k)) layer->setActive(true);
    if (SceneObject* e = eggCracking.get()) e->setActive(false);
}

// ---------------------------------------------------------------- the mixer

// Dropped on the bowl: into it, beaters down; the player holds it to stir
// (MixerDrag) until the mixture is done; then up out of the dough, away, and
// the bowl turns the dough out (its clip's "rotatedBowl").
eng::Routine DoughKitchen::mixing() {
    co_await intoTheBowl(Mixer);
    Handle<SceneObject> mixer(item(Mixer));
    if (!mixer) co_return;

    takeable(*mixer, false);
    co_await eng::tweens().move(*mixer, {0.13f, -0.06f, 0}, 0.5f);
    changingSortingLayer(mixer.get(), "Default");
    co_await eng::tweens().moveY(*mixer, -0.75f, 0.2f);
    takeable(*mixer, true);
    showHint(eng::find("MixingIndicator"), true);
    auto* stir = mixer->addComponent<MixerDrag>();
    stir->ring = MixRing;
    co_await stir->dropped;
    doughCoversTheLayers();

    co_await eng::tweens().moveY(*mixer, 1.04f, 0.5f);
    co_await eng::tweens().moveX(*mixer, outOfView(*mixer, -8.62f), 0.5f);
    auto* turn = eng::componentOfType<eng::Animator>(Bowl.get());
    if (!turn) co_return;
    turn->setEnabled(true);
    co_await eng::animationEvent(*turn, "rotatedBowl");
}

// Stirred, the mixture and the dough over it (both opaque now) and the bowl's
// front hide all that went in, turning out or not: those layers are not drawn
// from here on (they stay as they are, only undrawn).
void DoughKitchen::doughCoversTheLayers() {
    for (auto& h : BowlLayers)
        if (auto* sr = spriteOf(h)) sr->setEnabled(false);
}

// ---------------------------------------------------------------- rolling, the shape, the cut

// The pin rolls the dough by contact (DoughCollision); rolled, the pin is put
// away and the shapes are offered.
eng::Routine DoughKitchen::rolling() {
    co_await callIn(Roller);
    SceneObject* b = Bowl.get();
    auto* dough = eng::componentOfType<DoughCollision>(b ? b->find("Dough") : nullptr);
    if (!dough) co_return;
    co_await dough->rolledOut;

    SceneObject* roller = item(Roller);
    if (!roller) co_return;
    if (auto* drag = roller->getComponent<CookingDrag>()) eng::destroy(drag);
    if (auto* box = roller->getComponent<eng::BoxCollider>()) eng::destroy(box);
    co_await eng::tweens().moveX(*roller, outOfView(*roller, 10), 0.5f);
    if (SceneObject* g = ShapeGrid.get()) g->setActive(true);
}

// The chosen shape is the order's from now on; its mould slides in, is dragged
// onto the dough, pressed down and lifted (the dough takes the shape as the
// lift starts), and leaves.
eng::Routine DoughKitchen::cutting(int shape) {
    playClick();
    runState().game.GeneratedOrder = shape;
    if (SceneObject* g = ShapeGrid.get()) g->setActive(false);
    Handle<SceneObject> mould(at(selectedShapes, shape));
    if (!mould) co_return;
    takeable(*mould, false);
    co_await eng::tweens().moveX(*mould, kMouldX, 0.5f);
    if (!mould) co_return;
    takeable(*mould, true);
    makeDraggable(*mould);
    co_await mould->getComponent<CookingDrag>()->dropped;

    co_await eng::tweens().move(*mould, {-1.62f, -0.38f, 0}, 0.5f);
    eng::tweens().scale(*mould, {0.5f, 0.5f, 1}, 0.5f);
    co_await eng::tweens().moveY(*mould, -0.98f, 0.5f);
    if (cutSound) playClip(cutSound);  // pressed into the dough
    co_await eng::tweens().moveY(*mould, -0.38f, 0.5f).setDelay(0.5f).onStart([this, mould] { doughTakesShape(mould); });
    co_await eng::tweens().moveX(*mould, outOfView(*mould, 9), 0.5f);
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

}  // namespace pizza
