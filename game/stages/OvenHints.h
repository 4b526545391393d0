// What the oven shows a first-time player, step by step, from the oven's own
// state: "press to start" on the button once the pizza is in; while it bakes,
// to wait for the green mark; "press to stop" once it is cooked; and when it
// burnt, that it did and that replay tries again. A press on the button while
// it cannot be pressed (the tray still moving, the pizza not yet cooked, the
// oven done) answers "not yet": a short shake and a dull knock, and nothing
// else. On the stage's controller object, beside Oven.
#pragma once
#include "audio/Audio.h"
#include "core/Component.h"
#include "core/Routine.h"
#include "frame/NotYetKnock.h"
#include "scene/Assets.h"

namespace pizza {

class Oven;

class OvenHints : public eng::Component {
public:
    eng::Handle<eng::SceneObject> startHint;  // hints with a HintHand each
    eng::Handle<eng::SceneObject> waitHint;
    eng::Handle<eng::SceneObject> stopHint;
    eng::Handle<eng::SceneObject> burntHint;
    eng::ClipRef notYet;  // the dull knock

    static void reflect(eng::TypeBuilder<OvenHints>& t);
    void start() override;
    void update() override;

    bool shaking() const { return shake_.shaking(); }

    static constexpr float kShakeTime = NotYetShake::kTime;
    static constexpr float kShakeDegrees = 6;

private:
    void showSteps(const Oven& oven, bool buttonOn);
    eng::Routine knocks();

    NotYetShake shake_{kShakeDegrees};
};

}  // namespace pizza
