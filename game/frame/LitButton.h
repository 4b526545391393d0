// A stage button that shows where to press: while it can be pressed it pulses
// gently; a press while it is locked gives a soft "not yet" (a short shake and
// a dull knock) and nothing else. On the button's own object, beside Button.
#pragma once
#include "audio/Audio.h"
#include "core/Component.h"
#include "frame/NotYetKnock.h"
#include "scene/Assets.h"
#include "ui/Ui.h"

namespace pizza {

class LitButton : public eng::Component {
public:
    eng::ClipRef notYet;      // the dull knock
    float pulse = 0.07f;      // how much larger at the pulse's top
    float period = 1.1f;      // seconds per pulse

    static void reflect(eng::TypeBuilder<LitButton>& t);
    void awake() override;
    void update() override;
    float drawnGrowth() const override { return 1 + pulse; }

    bool shaking() const { return shake_.shaking(); }
    // The Button on the same object (the first not being destroyed), or null.
    eng::Button* button() const {
        eng::Button* b = button_.get();
        return b && !b->destroyPending() ? b : sceneObject().getComponent<eng::Button>();
    }

    static constexpr float kShakeTime = NotYetShake::kTime;
    static constexpr float kShakeDegrees = 7;

private:
    void notYetPressed();

    eng::Handle<eng::Button> button_;  // on the same object, found once
    eng::Vec3 baseScale_{1, 1, 1};
    float phase_ = 0;
    NotYetShake shake_{kShakeDegrees};
};

}  // namespace pizza
