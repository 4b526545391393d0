#include "frame/StageLooks.h"

#include "Engine.h"
#include "core/Random.h"
#include "frame/SoundManager.h"
#include "render/Particles.h"
#include "render/Sprites.h"

namespace pizza {

const eng::Color kLockedSlot{0.8f, 0.77f, 0.74f, 1};

void celebrate(eng::SceneObject* ps) {
    if (ps && ps->childCount() > 0) {
        eng::SceneObject* pick = ps->child(size_t(eng::random().range(0, int(ps->childCount()))));
        if (auto* fx = pick->findInTree<eng::ParticleSystem>()) fx->play();
    }
    if (auto* s = sound()) {
        s->PlayCheerUp();
        s->PlayhitEffect();
    }
}

void changingButtonState(eng::Button* tempBtn, bool value, float clr) {
    if (!tempBtn) return;
    tempBtn->interactable = value;
    eng::SceneObject& b = tempBtn->sceneObject();
    for (size_t i = 0; i < b.childCount(); ++i) {
        eng::SceneObject* part = b.child(i);
        auto* im = part->getComponent<eng::Image>();
        if (!im) continue;
        // The slot behind the icon stays opaque, only greyed: nothing behind the
        // button shows through a locked one.
        if (part->name == "Slot") im->color = value ? eng::Color{1, 1, 1, 1} : kLockedSlot;
        else im->color = {1, 1, 1, clr};
    }
}

void showHint(eng::SceneObject* hint, bool shown) {
    if (!hint) return;
    if (auto* sr = hint->getComponent<eng::SpriteRenderer>()) sr->color = {1, 1, 1, shown ? 1.f : 0.f};
}

void setShown(const eng::Handle<eng::SceneObject>& h, bool shown) {
    if (auto* g = h.get()) g->setActive(shown);
}

void setDrawLayer(eng::SceneObject& root, const std::string& layer, bool includeInactive) {
    for (auto* sr : root.findAllInTree<eng::SpriteRenderer>(includeInactive)) sr->sortingLayer = layer;
}

}  // namespace pizza
