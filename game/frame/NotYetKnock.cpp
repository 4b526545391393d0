// The "not yet" shake, and the knock of a tap target that is still off.
#include "frame/NotYetKnock.h"

#include <algorithm>

#include "Engine.h"
#include "frame/SoundManager.h"
#include "physics/Physics.h"
#include "ui/Ui.h"

namespace pizza {

void NotYetShake::knock(const eng::ClipRef& clip) {
    left_ = kTime;
    playClip(clip);
}

void NotYetShake::step(eng::Transform& t, float dt) {
    if (left_ <= 0) return;
    left_ = std::max(0.f, left_ - dt);
    float into = kTime - left_;
    t.localEulerAngles.z = left_ > 0 ? degrees_ * (left_ / kTime) * eng::sin(into * 50.f) : 0;
}

void NotYetKnock::reflect(eng::TypeBuilder<NotYetKnock>& t) { t.field("notYet", &NotYetKnock::notYet); }

void NotYetKnock::start() { startRoutine(knocks()); }

// Every press that lands on a tap target while it is off knocks. A thing may
// have more than one box (the mixer): a press on any of them counts once, and
// a box that goes is no longer listened to from the next knock on.
eng::Routine NotYetKnock::knocks() {
    for (;;) {
        eng::FirstOf anyBox;
        for (auto& c : sceneObject().components())
            if (auto* box = dynamic_cast<eng::BoxCollider*>(c.get()); box && !box->destroyPending())
                anyBox.signals.push_back(&box->pressedWhileOff);
        if (anyBox.signals.empty()) co_return;
        co_await anyBox;
        shake_.knock(notYet);
    }
}

void NotYetKnock::update() { shake_.step(transform(), eng::deltaTime()); }

void PanelKnock::reflect(eng::TypeBuilder<PanelKnock>& t) { t.field("panel", &PanelKnock::panel).field("notYet", &PanelKnock::notYet); }

void PanelKnock::awake() {
    if (!panel)
        if (eng::SceneObject* up = sceneObject().parent())
            for (size_t i = 0; i < up->childCount(); ++i)
                if (up->child(i)->name() == "Panel") panel = eng::Handle<eng::SceneObject>(up->child(i));
    eng::Handle<PanelKnock> self(this);
    if (auto* b = sceneObject().getComponent<eng::Button>()) {
        b->interactable = false;  // the dim is never a button of its own
        b->addLockedListener([self] {
            if (PanelKnock* k = self.get()) k->shake_.knock(k->notYet);
        });
    }
}

void PanelKnock::update() {
    if (eng::SceneObject* p = panel.get()) shake_.step(p->transform, eng::deltaTime());
}

// Closed mid-shake: the panel opens upright next time.
void PanelKnock::onDisable() {
    if (eng::SceneObject* p = panel.get(); p && shake_.shaking()) shake_.step(p->transform, NotYetShake::kTime);
}

}  // namespace pizza
