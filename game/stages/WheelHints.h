// What the bonus wheel shows a player: a hand on the joystick's knob ("drag to
// aim at a pizza") until the knob is held; then, once it is let go, a hand on
// the throw button, until the fork flies. For the first fork from the start;
// for each later one once the player has waited about 3 s without aiming or
// throwing (a player who aimed and waits is shown the throw). From the wheel's
// own state; on the wheel's controller object, beside SpinWheel (before the
// scene's common wait hint, whose hand it takes the place of).
#pragma once
#include "core/Component.h"

namespace pizza {

class WheelHints : public eng::Component {
public:
    eng::Handle<eng::SceneObject> aimHint;    // hints with a HintHand each
    eng::Handle<eng::SceneObject> throwHint;

    static constexpr float kHelpWait = 3;  // seconds without aiming or throwing before a later fork is helped

    static void reflect(eng::TypeBuilder<WheelHints>& t);
    void update() override;

private:
    int fork_ = 0;          // the fork being aimed (forks landed so far)
    bool helping_ = true;   // this fork's hints are on (the first one's from the start)
    bool steered_ = false;  // the knob was held for this fork
    float idle_ = 0;        // seconds without aiming or a fork in the air
};

}  // namespace pizza
