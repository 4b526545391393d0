// "Not yet" for a thing on the table that is tapped before it can be: on an
// object whose 2D box collider is its tap target and is switched off until the
// tap can be taken (the box top before the pizza has settled in it). A press on
// that area while the collider is off gives a short shake and a dull knock, as
// a locked button does, and nothing else.
#pragma once
#include "audio/Audio.h"
#include "core/Component.h"
#include "scene/Assets.h"

namespace pizza {

class NotYetKnock : public eng::Component {
public:
    eng::ClipRef notYet;  // the dull knock

    static void reflect(eng::TypeBuilder<NotYetKnock>& t);
    void update() override;

    bool shaking() const { return shakeLeft_ > 0; }

    static constexpr float kShakeTime = 0.35f;
    static constexpr float kShakeDegrees = 5;

private:
    bool pressedWhileOff() const;
    void shake();

    bool offBefore_ = false;
    float shakeLeft_ = 0;
};

}  // namespace pizza
