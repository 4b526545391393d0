/*
 * Runs the dough stage as chains of tweens, where each step starts in the completion callback of
 * the one before. A button press stores its index in BtnSelection and slides that item in; the
 * item's action then picks its motion, its bowl layer and the next button to unlock from the same
 * index. The index must therefore stay unchanged until the action ends, which holds because the
 * pressed button is locked and the next one opens only at the end. The egg and the mixer break the
 * chain and resume in afterEggCracked and afterBowlRotated. After the roller, the chosen shape
 * travels through GameManager's GeneratedOrder instead.
 */
#include "kitchen/_3Cooking.h"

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

// Looks the object up by name on each call and gives null when there is no "Cooking" object or it
// lacks this component, so callers must check.
_3Cooking* cooking() {
    SceneObject* go = eng::find("Cooking");
    return go ? go->getComponent<_3Cooking>() : nullptr;
}

// The strings are the names that reflection knows these members by, separate from the C++
// identifiers. The methods registered here have no direct call in this source, so renaming a
// string cuts off whatever refers to it by name.
void _3Cooking::reflect(eng::TypeBuilder<_3Cooking>& t) {
    t.field("IngridentGrid", &_3Cooking::IngridentGrid)
        .field("ShapeGrid", &_3Cooking::ShapeGrid)
        .field("ListOfButtons", &_3Cooking::ListOfButtons)
        .field("ItemsToDrag", &_3Cooking::ItemsToDrag)
        .field("BowlLayers", &_3Cooking::BowlLayers)
        .field("selectedShapes", &_3Cooking::selectedShapes)
        .field("ShapeDough", &_3Cooking::ShapeDough)
        .field("eggCracking", &_3Cooking::eggCracking)
        .field("Bowl", &_3Cooking::Bowl)
        .field("waterSound", &_3Cooking::waterSound)
        .field("saltSound", &_3Cooking::saltSound)
        .field("EggSound", &_3Cooking::EggSound)
        .field("NextBtn", &_3Cooking::NextBtn)
        .field("Splash", &_3Cooking::Splash)
        .field("ps", &_3Cooking::ps)
        .field("OilLayer", &_3Cooking::OilLayer)
        .field("BtnSelection", &_3Cooking::BtnSelection)
        .method("OnGridButtonPress", &_3Cooking::OnGridButtonPress)
        .method("afterEggCracked", &_3Cooking::afterEggCracked)
        .method("afterBowlRotated", &_3Cooking::afterBowlRotated)
        .method("shapeSelection", &_3Cooking::shapeSelection)
        .method("LoadingNextScene", &_3Cooking::LoadingNextScene);
}

static eng::SpriteRenderer* spriteOf(SceneObject* go) { return go ? go->getComponent<eng::SpriteRenderer>() : nullptr; }
// Gives null for a negative or too large index as well as for an empty handle, so one null check
// at the call covers all three.
static SceneObject* at(const std::vector<Handle<SceneObject>>& list, int i) {
    return i >= 0 && size_t(i) < list.size() ? list[size_t(i)].get() : nullptr;
}

// ---------------------------------------------------------------- buttons

void _3Cooking::changingButtonState(eng::Button* tempBtn, bool value, float clr) {
    // The namespace qualifier is needed: an unqualified call would find this member again and
    // recurse without end.
    pizza::changingButtonState(tempBtn, value, clr);
}

// The index is stored before anything else uses it, and the button is locked at once so that a
// second press cannot call the same item in again.
void _3Cooking::OnGridButtonPress(int item) {
    if (auto* s = sound()) s->PlayEffect(s->buttonClick);
    BtnSelection = item;
    if (item >= 0 && size_t(item) < ListOfButtons.size()) changingButtonState(ListOfButtons[size_t(item)].get(), false, 0.5f);
    CallingItems(at(ItemsToDrag, item));
    // Index 8 is the last ingredient button, the roller's, so the grid has nothing left to offer.
    if (item == 8)
        if (SceneObject* g = IngridentGrid.get()) g->setActive(false);
}

// Ends an ingredient's turn: after item 3 it opens button 4. After the last button the index is
// past the list and nothing happens.
void _3Cooking::unlockNextButton() {
    int next = BtnSelection + 1;
    if (next >= 0 && size_t(next) < ListOfButtons.size()) changingButtonState(ListOfButtons[size_t(next)].get(), true, 1);
}

// The item slides in with a bounce, becomes draggable, and bobs.
void _3Cooking::CallingItems(SceneObject* tempItem) {
    if (!tempItem) return;
    // The callback runs half a second later, so it holds a handle and checks it again rather than
    // keep a raw pointer to an object that may be gone. The other chains below do the same.
    Handle<SceneObject> h(tempItem);
    eng::tweens().moveX(*tempItem, kCallInX, 0.5f).setEase(eng::Ease::OutBounce).onComplete(this, [h] {
        SceneObject* item = h.get();
        if (!item) return;
        // Added only on arrival, so the item cannot be dragged while it is still sliding in.
        item->addComponent<CookingDrag>();
        if (item->name == "roller") showHint(eng::find("DoughIndicator"), true);
        // The height is read after the slide, and the bob swings between it and 0.2 above. With -1
        // loops it never completes by itself.
        float y = item->transform.position().y;
        eng::tweens().moveY(*item, y + 0.2f, 0.5f).setLoops(-1, eng::LoopType::Yoyo);
    });
}

// ---------------------------------------------------------------- actions

void _3Cooking::ItemPermormingAction(SceneObject* tempItem) {
    if (!tempItem) return;
    // The action is chosen by the last button pressed, not by the item passed in. While a mould is
    // in play the value is still 8, because shapeSelection leaves it alone, so its drop falls
    // through to the default.
    switch (BtnSelection) {
        case 0: case 1: case 2: case 3: case 5: pouring(tempItem); break;
        case 4: shaking(tempItem); break;
        case 6: cracking(tempItem); break;
        case 7: settlingMixer(tempItem); break;
        default: break;  // the mould's drop: the cut takes it
    }
}

// Over the bowl, tilt, pour while the layer rises, tilt back, leave.
void _3Cooking::pouring(SceneObject* item) {
    // The whole action takes about 6.2 seconds: 0.5 to move, 0.5 to tilt, 3.2 for the layer, 1.5
    // for the pause and tilt back, and 0.5 to leave. The next button opens only after that.
    Handle<SceneObject> h(item);
    Handle<eng::ParticleSystem> fx(item->findInTree<eng::ParticleSystem>());
    // Items 3 and 5 are tipped past horizontal, the other pouring items less steeply.
    float tilt = BtnSelection == 3 || BtnSelection == 5 ? -100.f : -68.f;
    eng::tweens().move(*item, {-2.03f, 0.8f, 0}, 0.5f).onComplete(this, [this, h, fx, tilt] {
        if (!h) return;
        changingSortingLayer(h.get(), "Default");
        eng::tweens().rotate(*h, {0, 0, tilt}, 0.5f).onComplete(this, [this, h, fx] {
            if (!h) return;
            if (fx) fx->play();
            soundPlaying(h->name, true);
            // The first child must be the stream sprite.
            if (SceneObject* stream = h->child(0)) {
                // The stream shows only while it pours (it would dangle under the item while dragged).
                if (auto* sr = spriteOf(stream)) sr->color.a = 1;
                if (BtnSelection == 3)
                    if (auto* sr = spriteOf(stream)) sr->sprite = OilLayer;
                // The stream shrinks to no height in 3 seconds, just before the layer, which
                // starts 0.2 later, is full.
                eng::tweens().scale(*stream, {0.3f, 0, 0}, 3);
            }
            // The rest of the action hangs on this layer's tween, so each pouring ingredient needs
            // its entry in BowlLayers at its own index.
            SceneObject* layer = at(BowlLayers, BtnSelection);
            if (!layer) return;
            // Only the height grows to 1; width and depth keep the values set in the scene.
            Vec3 s = layer->transform.localScale;
            eng::tweens().scale(*layer, {s.x, 1, s.z}, 3).setDelay(0.2f).onComplete(this, [this, h, fx] {
                if (!h) return;
                if (fx) fx->stop();
                soundPlaying(h->name, false);
                eng::tweens().rotate(*h, {0, 0, 0}, 0.5f).setDelay(1).onComplete(this, [this, h] {
                    if (!h) return;
                    eng::tweens().moveX(*h, -9, 0.5f).onComplete(this, [this] { unlockNextButton(); });
                });
            });
        });
    });
}

// Upside down over the bowl, shaken by its own animation while the layer fades in.
void _3Cooking::shaking(SceneObject* item) {
    Handle<SceneObject> h(item);
    Handle<eng::ParticleSystem> fx(item->findInTree<eng::ParticleSystem>());
    // Turning and moving run side by side for the same half second; only the move carries the
    // chain on.
    eng::tweens().rotate(*item, {0, 0, -130}, 0.5f);
    eng::tweens().move(*item, {-1.66f, 0.58f, 0}, 0.5f).onComplete(this, [this, h, fx] {
        if (!h) return;
        if (fx) fx->play();
        if (auto* a = h->getComponent<eng::Animator>()) a->setEnabled(true);
        soundPlaying(h->name, true);
        // The fixed 4 equals BtnSelection here, since only that selection leads to shaking. The
        // fade of this layer also times the shaking: 2 seconds.
        auto* layer = spriteOf(at(BowlLayers, 4));
        if (!layer) return;
        eng::tweens().color(*layer, {1, 1, 1, 1}, 2).onComplete(this, [this, h, fx] {
            if (!h) return;
            // The animator goes off before the tweens below turn and move the item, so that the
            // two do not drive it at once.
            if (auto* a = h->getComponent<eng::Animator>()) a->setEnabled(false);
            if (fx) fx->stop();
            soundPlaying(h->name, false);
            eng::tweens().rotate(*h, {0, 0, 0}, 0.5f);
            eng::tweens().moveX(*h, -10, 0.5f).onComplete(this, [this] { unlockNextButton(); });
        });
    });
}

// Over the rim, two hops, then the cracking animation takes over until its event.
void _3Cooking::cracking(SceneObject* item) {
    Handle<SceneObject> h(item);
    eng::tweens().move(*item, {-1.609f, -0.218f, 0}, 0.5f).onComplete(this, [this, h] {
        if (!h) return;
        eng::tweens().jump(*h, {-1.3853f, -0.3f, 0}, 1, 2, 1).onComplete(this, [this, h] {
            if (!h) return;
            // The dragged egg is swapped for the separate cracking object. No tween follows; the
            // turn ends in afterEggCracked.
            h->setActive(false);
            if (SceneObject* e = eggCracking.get()) e->setActive(true);
            soundPlaying(h->name, true);
        });
    });
}

// BtnSelection is still 6 here, so this shows the egg's own layer, switched on at once rather than
// grown or faded, and opens button 7.
void _3Cooking::afterEggCracked() {
    if (SceneObject* layer = at(BowlLayers, BtnSelection)) layer->setActive(true);
    if (SceneObject* e = eggCracking.get()) e->setActive(false);
    unlockNextButton();
}

// Into the bowl, beaters down, then the player stirs (MixerDrag).
void _3Cooking::settlingMixer(SceneObject* item) {
    Handle<SceneObject> h(item);
    eng::tweens().move(*item, {0.13f, -0.06f, 0}, 0.5f).onComplete(this, [this, h] {
        if (!h) return;
        changingSortingLayer(h.get(), "Default");
        // The resting point (0.13, -0.75) lies inside the rectangle that MixerDrag keeps the held
        // mixer in. Stirring is enabled only once the mixer is down.
        eng::tweens().moveY(*h, -0.75f, 0.2f).onComplete(this, [h] {
            if (!h) return;
            showHint(eng::find("MixingIndicator"), true);
            h->addComponent<MixerDrag>();
        });
    });
}

// Lifts the mixer straight up before sending it off sideways, then starts the bowl's animation. It
// does not unlock the roller's button itself; afterBowlRotated does.
void _3Cooking::afterMixing(SceneObject* temp) {
    if (!temp) return;
    Handle<SceneObject> h(temp);
    eng::tweens().moveY(*temp, 1.04f, 0.5f).onComplete(this, [this, h] {
        if (!h) return;
        eng::tweens().moveX(*h, -8.62f, 0.5f).onComplete(this, [this] {
            if (SceneObject* b = Bowl.get())
                if (auto* a = b->getComponent<eng::Animator>()) a->setEnabled(true);
        });
    });
}

void _3Cooking::afterBowlRotated() { unlockNextButton(); }

// ---------------------------------------------------------------- sounds and layers

void _3Cooking::soundPlaying(const std::string& itemName, bool playing) {
    // Items are matched by exact object name, including the trailing space in "olive bottle " and
    // "egg ". A name not listed here makes no sound.
    SoundManager* s = sound();
    if (!s) return;
    if (itemName == "water jug") playing ? s->PlayLoop(waterSound) : s->StopLoop();
    if (itemName == "olive bottle ") playing ? s->PlayLoop(waterSound) : s->StopLoop();
    if (itemName == "Salt") playing ? s->PlayLoop(saltSound) : s->StopLoop();
    if (itemName == "egg ") s->PlayEffect(EggSound);  // a one-shot, whatever `playing` says
}

void _3Cooking::changingSortingLayer(SceneObject* tempObject, const std::string& layer) {
    if (tempObject) setDrawLayer(*tempObject, layer, false);
}

// ---------------------------------------------------------------- rolling, shape, cut

void _3Cooking::afterDoughCompleted(SceneObject* roller) {
    if (!roller) return;
    // Drag and collider are removed first, so the roller cannot be picked up again while it slides
    // out. The shape choice opens once it has left.
    if (auto* drag = roller->getComponent<CookingDrag>()) eng::destroy(drag);
    if (auto* box = roller->getComponent<eng::BoxCollider>()) eng::destroy(box);
    eng::tweens().moveX(*roller, 10, 0.5f).onComplete(this, [this] {
        if (SceneObject* g = ShapeGrid.get()) g->setActive(true);
    });
}

void _3Cooking::shapeSelection(int shape) {
    if (auto* s = sound()) s->PlayEffect(s->buttonClick);
    // Kept for ShapeDone, which reads it when the dough changes. The same index picks the mould
    // and the cut dough, so selectedShapes and ShapeDough must share one order.
    GameManager::Instance().GeneratedOrder = shape;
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
void _3Cooking::ShapeDone(SceneObject* tempShape) {
    // From drop to celebration takes 2.5 seconds: half a second each to move over, press, hold,
    // lift and leave.
    if (!tempShape) return;
    Handle<SceneObject> h(tempShape);
    eng::tweens().move(*tempShape, {-1.62f, -0.38f, 0}, 0.5f).onComplete(this, [this, h] {
        if (!h) return;
        eng::tweens().scale(*h, {0.5f, 0.5f, 1}, 0.5f);
        eng::tweens().moveY(*h, -0.98f, 0.5f).onComplete(this, [this, h] {
            if (!h) return;
            eng::tweens()
                .moveY(*h, -0.38f, 0.5f)
                .setDelay(0.5f)
                .onStart([this, h] {
                    // The dough must be the bowl's second child. The sprite changes after the
                    // half-second hold, while the mould still covers it, and is left as it was if
                    // the shape has no entry.
                    SceneObject* b = Bowl.get();
                    int shape = GameManager::Instance().GeneratedOrder;
                    if (auto* dough = spriteOf(b ? b->child(1) : nullptr); dough && shape >= 0 && size_t(shape) < ShapeDough.size())
                        dough->sprite = ShapeDough[size_t(shape)];
                    if (h) eng::tweens().scale(*h, {0.8f, 0.8f, 1}, 0.5f);
                })
                .onComplete(this, [this, h] {
                    if (!h) return;
                    eng::tweens().moveX(*h, 9, 0.5f).onComplete(this, [this] { celebrate(); });
                });
        });
    });
}

// The qualifier picks the free function; without it this method would not match the argument.
void _3Cooking::celebrate() {
    pizza::celebrate(ps.get());
    if (SceneObject* n = NextBtn.get()) n->setActive(true);
}

// ---------------------------------------------------------------- exit

void _3Cooking::LoadingNextScene() { leaveStage(*this, Splash.get(), Destination::throughLoading(scene::Slicing)); }

}  // namespace pizza
