// The looks every stage shares.
#include "frame/StageLooks.h"

#include <algorithm>

#include "Engine.h"
#include "core/Random.h"
#include "frame/SoundManager.h"
#include "render/Particles.h"
#include "render/Sprites.h"

namespace pizza {

// Helpers that act at once on the objects handed to them and keep no state between calls. Null
// pointers and empty handles are skipped, while references must be to live objects. placeOutOfView
// moves an item by the answer of outOfView, which measures sprites and camera at the moment of the
// call, so a later change of view needs a new call.
const eng::Color kLockedSlot{0.8f, 0.77f, 0.74f, 1};

void celebrate(eng::SceneObject* ps) {
    if (ps && ps->childCount() > 0) {
        eng::SceneObject* pick = ps->child(size_t(eng::random().range(0, int(ps->childCount()))));
        if (auto* fx = pick->findInTree<eng::ParticleSystem>()) fx->play();
    }
    // The sounds do not depend on the particles: a null or childless `ps` still gets them.
    if (auto* s = sound()) {
        s->playCheerUp();
        s->playHitEffect();
    }
}

void changingButtonState(eng::Button* tempBtn, bool value, float clr) {
    if (!tempBtn) return;
    tempBtn->interactable = value;
    eng::SceneObject& b = tempBtn->sceneObject();
    // Only direct children are recoloured; pictures nested deeper keep their colour.
    for (size_t i = 0; i < b.childCount(); ++i) {
        eng::SceneObject* part = b.child(i);
        auto* im = part->getComponent<eng::Image>();
        if (!im) continue;
        // The slot behind the icon stays opaque, only greyed: nothing behind the
        // button shows through a locked one.
        if (part->name() == "Slot") im->color = value ? eng::Color{1, 1, 1, 1} : kLockedSlot;
        else im->color = {1, 1, 1, clr};
    }
}

void showHint(eng::SceneObject* hint, bool shown) {
    if (!hint) return;
    if (auto* sr = hint->getComponent<eng::SpriteRenderer>()) sr->color = {1, 1, 1, shown ? 1.f : 0.f};
}

eng::SpriteRenderer* spriteOf(eng::SceneObject* go) { return go ? go->getComponent<eng::SpriteRenderer>() : nullptr; }

void setShown(const eng::Handle<eng::SceneObject>& h, bool shown) {
    if (auto* g = h.get()) g->setActive(shown);
}

float outOfView(const eng::SceneObject& item, float x) {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return x;
    constexpr float kMargin = 0.25f;
    float itemX = item.transform.position().x;
    eng::Bounds b;
    // Switched-off sprites are measured too, so the reach also covers parts that are shown later.
    for (auto* sr : item.findAllInTree<eng::SpriteRenderer>(true)) {
        eng::Bounds s = sr->bounds();
        if (s.empty) continue;
        b.encapsulate(s.min);
        b.encapsulate(s.max);
    }
    // The reach is taken from where the item stands now and applied to `x`, so it holds only while
    // scale and rotation stay the same.
    float left = b.empty ? 0 : itemX - b.min.x, right = b.empty ? 0 : b.max.x - itemX;  // reach beside x
    float camX = cam->transform().position().x, edge = cam->viewSize().x / 2 + kMargin;
    // With the camera at 0, a view 20 wide and a right reach of 1, the edge is 10.25 and an `x` of
    // -9 becomes -11.25; in a view 10 wide the limit is -6.25 and -9 stands.
    return x >= camX ? std::max(x, camX + edge + left) : std::min(x, camX - edge - right);
}

void placeOutOfView(eng::SceneObject& item) {
    eng::Vec3 p = item.transform.position();
    p.x = outOfView(item, p.x);
    item.transform.setPosition(p);
}

void setDrawLayer(eng::SceneObject& root, const std::string& layer, bool includeInactive) {
    for (auto* sr : root.findAllInTree<eng::SpriteRenderer>(includeInactive)) sr->sortingLayer = layer;
}

}  // namespace pizza
