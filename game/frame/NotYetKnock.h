// "Not yet": a press on something that cannot take it yet gives a short shake
// and a dull knock, as a locked button does, and nothing else.
//
// NotYetShake is the shake: for 0.35 s the object turns to and fro about its
// own centre, less and less, and settles upright. NotYetKnock puts it on a
// thing on the table whose box colliders are its tap target and are switched
// off until the tap can be taken (the box top before the pizza has settled in
// it, a kitchen item sliding in): a press on such a box while it is off knocks.
// PanelKnock puts it on a panel over the menu (settings, the notices, the
// consent question): a press on the dimmed menu around it cannot act while the
// panel is up, and the panel knocks.
#pragma once
#include "audio/Audio.h"
#include "core/Component.h"
#include "core/Routine.h"
#include "scene/Assets.h"

namespace pizza {

class NotYetShake {
public:
    static constexpr float kTime = 0.35f;

    explicit NotYetShake(float degrees) : degrees_(degrees) {}
    // Plays the knock (if any) and starts the shake over.
    void knock(const eng::ClipRef& sound);
    // One frame of the shake on `t`, `dt` seconds on.
    void step(eng::Transform& t, float dt);
    bool shaking() const { return left_ > 0; }

private:
    float degrees_;
    float left_ = 0;
};

class NotYetKnock : public eng::Component {
public:
    eng::ClipRef notYet;  // the dull knock

    static void reflect(eng::TypeBuilder<NotYetKnock>& t);
    void start() override;
    void update() override;

    bool shaking() const { return shake_.shaking(); }

    static constexpr float kShakeTime = NotYetShake::kTime;
    static constexpr float kShakeDegrees = 5;

private:
    eng::Routine knocks();

    NotYetShake shake_{kShakeDegrees};
};

// On the dim behind a panel, beside a locked Button that takes the press: a
// press on the dim (the menu under it, outside the panel) shakes the panel
// with the knock and does nothing else. The panel is the dim's sibling named
// "Panel" unless set.
class PanelKnock : public eng::Component {
public:
    eng::Handle<eng::SceneObject> panel;
    eng::ClipRef notYet;  // the dull knock

    static void reflect(eng::TypeBuilder<PanelKnock>& t);
    void awake() override;
    void update() override;
    void onDisable() override;

    bool shaking() const { return shake_.shaking(); }

    static constexpr float kShakeTime = NotYetShake::kTime;
    static constexpr float kShakeDegrees = 1.5f;  // a large panel turns little

private:
    NotYetShake shake_{kShakeDegrees};
};

}  // namespace pizza
