// The lit button's pulse and its "not yet" knock.
#include "frame/LitButton.h"

#include <cmath>

#include "Engine.h"
#include "frame/SoundManager.h"
#include "ui/Ui.h"

namespace pizza {

void LitButton::reflect(eng::TypeBuilder<LitButton>& t) {
    t.field("notYet", &LitButton::notYet).field("pulse", &LitButton::pulse).field("period", &LitButton::period);
}

void LitButton::awake() {
    baseScale_ = transform().localScale;
    eng::Handle<LitButton> self(this);
    button_ = sceneObject().getComponent<eng::Button>();
    if (auto* b = button_.get())
        b->addLockedListener([self] {
            if (LitButton* lit = self.get()) lit->notYetPressed();
        });
}

void LitButton::notYetPressed() {
    shake_.knock(notYet);
}

// The pulse and the shake are drawn here, frame by frame: both only scale or
// turn the button about its centre, so its place and its hit area never move.
void LitButton::update() {
    eng::Button* b = button_.get();
    if (!b) button_ = b = sceneObject().getComponent<eng::Button>();  // given one later
    bool lit = b && !b->destroyPending() && b->interactable;
    float dt = eng::deltaTime();
    phase_ = lit ? std::fmod(phase_ + dt / period, 1.f) : 0;
    float grow = lit ? pulse * 0.5f * (1 - eng::cos(phase_ * 6.2831853f)) : 0;
    transform().localScale = {baseScale_.x * (1 + grow), baseScale_.y * (1 + grow), baseScale_.z};

    shake_.step(transform(), dt);
    if (!shake_.shaking()) transform().localEulerAngles.z = 0;  // upright between shakes
}

}  // namespace pizza
