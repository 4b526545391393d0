// What the bonus wheel shows a first-time player: a hand on the joystick's
// knob ("drag to aim at a pizza") until the knob is first held; then, once it
// is let go, a hand on the throw button, until the first fork flies. From the
// wheel's own state; on the wheel's controller object, beside SpinWheel.
#pragma once
#include "core/Component.h"

namespace pizza {

class WheelHints : public eng::Component {
public:
    eng::Handle<eng::SceneObject> aimHint;    // hints with a HintHand each
    eng::Handle<eng::SceneObject> throwHint;

    static void reflect(eng::TypeBuilder<WheelHints>& t);
    void update() override;

private:
    bool steered_ = false;
};

}  // namespace pizza
