// The hand that shows the next action after a wait.
#include "frame/WaitHint.h"

#include <cmath>

#include "Engine.h"
#include "core/World.h"
#include "frame/DragItem.h"
#include "frame/HintHand.h"
#include "frame/LitButton.h"
#include "input/Input.h"
#include "render/Camera.h"
#include "ui/UiLayout.h"
#include "ui/Ui.h"

namespace pizza {

void WaitHint::reflect(eng::TypeBuilder<WaitHint>& t) {
    t.field("hand", &WaitHint::hand).field("wait", &WaitHint::wait).field("travel", &WaitHint::travel).field("period", &WaitHint::period);
}

void WaitHint::onEnable() {
    fingerDown_ = false;
    world().services().input->listen(*this);
}

void WaitHint::onDisable() { world().services().input->stopListening(*this); }

void WaitHint::onPointer(const eng::PointerEvent& e) {
    if (e.finger != 0) return;
    if (e.kind == eng::PointerEvent::Kind::Press) fingerDown_ = true;
    else if (e.kind == eng::PointerEvent::Kind::Release) fingerDown_ = false;
}

void WaitHint::start() { show(false); }

// The next action: a lit button first (the one the stage waits for), then a
// thing that can be dragged, then what the stage says.
std::optional<WaitHint::Next> WaitHint::findNext() const {
    eng::Engine& e = eng::Engine::current();
    int w = e.platform().width(), h = e.platform().height();
    for (LitButton* lit : world().all<LitButton>()) {
        if (!lit->isActiveAndEnabled()) continue;
        eng::Button* b = lit->button();
        eng::UiRect r;
        if (!b || !b->interactable || !e.uiLayout().rectOf(lit->sceneObject(), w, h, r)) continue;
        return Next{eng::Handle<eng::SceneObject>(&lit->sceneObject()), {r.box.x + r.box.w / 2, r.box.y + r.box.h / 2}};
    }
    if (eng::Camera* cam = eng::Camera::main())
        for (DragItem* d : world().all<DragItem>()) {
            if (!d->isActiveAndEnabled() || d->returning()) continue;
            eng::Vec2 p = cam->worldToScreen(d->transform().position());
            if (p.x < 0 || p.y < 0 || p.x > float(w) || p.y > float(h)) continue;  // not in view (yet)
            return Next{eng::Handle<eng::SceneObject>(&d->sceneObject()), p};
        }
    if (nextAction)
        if (auto p = nextAction()) return Next{{}, *p};
    return std::nullopt;
}

void WaitHint::update() {
    std::optional<Next> next = findNext();
    // A stage hint whose hand is on show already shows the way (words alone,
    // such as "it burnt", leave room for the hand); a finger down is the player at work.
    bool stageHint = false;
    for (HintHand* hint : world().all<HintHand>()) stageHint = stageHint || (hint->shown() && hint->showsHand());
    bool changed = bool(next) != hadTarget_ || (next && next->what.get() != target_.get());
    if (changed || stageHint || fingerDown_) waited_ = 0;
    hadTarget_ = bool(next);
    target_ = next ? next->what : eng::Handle<eng::SceneObject>{};
    if (!next || waited_ < wait) {
        waited_ += eng::deltaTime();
        if (showing_) show(false);
        return;
    }
    phase_ += eng::deltaTime() / period;
    show(true, next->screen);
}

// The fingertip on the point, tapping down onto it and lifting again.
void WaitHint::show(bool on, eng::Vec2 screen) {
    showing_ = on;
    eng::SceneObject* h = hand.get();
    if (!h) return;
    if (auto* im = h->getComponent<eng::Image>()) im->color.a = on ? 1.f : 0.f;
    if (!on) return;
    auto* canvas = sceneObject().getComponent<eng::Canvas>();
    eng::Platform& screenSize = eng::Engine::current().platform();
    float w = float(screenSize.width()), hh = float(screenSize.height());
    float k = (canvas ? canvas->referenceHeight : eng::kUiReferenceHeight) / hh;
    float lift = travel * (1 - std::abs(eng::sin(phase_ * 3.14159265f)));
    h->transform.localPosition = {(screen.x - w / 2) * k, (hh / 2 - screen.y) * k + lift, 0};
}

}  // namespace pizza
