// The mixer stirring in the bowl.
#include "kitchen/MixerDrag.h"

#include <algorithm>

#include "Engine.h"
#include "frame/StageLooks.h"
#include "anim/Animation.h"
#include "frame/SoundManager.h"
#include "kitchen/CookingDrag.h"
#include "render/Sprites.h"
#include "ui/Ui.h"

namespace pizza {

static eng::SpriteRenderer* layer(const char* name) {
    eng::SceneObject* go = eng::find(name);
    return go ? go->getComponent<eng::SpriteRenderer>() : nullptr;
}

static void mixtureAnimation(bool on) {
    if (eng::SceneObject* go = eng::find("MixtureLayer"))
        if (auto* a = go->getComponent<eng::Animator>()) a->setEnabled(on);
}

// The growing layer: the first of the two that is not yet full, or none.
static eng::SpriteRenderer* growingLayer() {
    for (const char* name : {"MixtureLayer", "FinalLayer"})
        if (auto* sr = layer(name); sr && sr->color.a < 1) return sr;
    return nullptr;
}

void MixerDrag::pressSound() {
    if (auto* s = sound()) s->playLoop(s->Mixing);
}

void MixerDrag::onPressed() {
    mixtureAnimation(true);
    showHint(eng::find("MixingIndicator"), false);
    isTapped = true;
    showRing(true);
}

eng::Vec3 MixerDrag::follow(eng::Vec3 p) {
    return {std::clamp(p.x, kMinX, kMaxX), std::clamp(p.y, kMinY, kMaxY), p.z};
}

bool MixerDrag::inDropZone(eng::Vec3) { return growingLayer() == nullptr; }

void MixerDrag::drop() {
    showRing(false);
    endDragging();
    showHint(eng::find("MixingIndicator"), false);
    if (auto* s = sound()) s->stopLoop();
}

// Not clamped: an alpha of 1 or more counts as full on the next frame.
void MixerDrag::onDragged(eng::Vec3) {
    if (destroyPending()) return;  // the mixing completed in this step
    if (auto* sr = growingLayer()) sr->color = {1, 1, 1, sr->color.a + kFillPerSecond * eng::deltaTime()};
    showRing(true);
}

// The ring beside the bowl fills with the two layers, half each: how much stirring is left.
void MixerDrag::showRing(bool shown) {
    eng::SceneObject* ring = this->ring.get();
    if (!ring) return;
    ring->setActive(shown);
    float done = 0;
    for (const char* name : {"MixtureLayer", "FinalLayer"})
        if (auto* sr = layer(name)) done += std::clamp(sr->color.a, 0.f, 1.f) / 2;
    if (auto* fill = eng::componentOfType<eng::Image>(ring->find("Fill"))) fill->setFillAmount(done);
}

// Let go before the mixing is done: back to its place in the bowl, dimmed on the way.
void MixerDrag::onReleased() {
    lookTakeable(sceneObject(), false);
    mixtureAnimation(false);
    if (auto* s = sound()) s->stopLoop();
    showHint(eng::find("MixingIndicator"), true);
}

void MixerDrag::onReturned() {
    isTapped = false;
    lookTakeable(sceneObject(), true);
}

}  // namespace pizza
