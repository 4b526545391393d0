// A hand that shows the next action once the player has waited: after about
// 3 s in which the next thing to do stayed the same, the hand taps on it — the
// lit button, or a thing waiting to be dragged — until it changes. It keeps
// out of the way while a finger is down (it listens to the pointer) and while a
// stage's own hand shows.
// On the root of the template "common/WaitHint" (its own canvas, above the
// stage's, so that it shows over buttons too); a stage may name its next
// action itself (nextAction) where neither rule finds it.
#pragma once
#include <functional>
#include <optional>

#include "core/Component.h"

namespace pizza {

class WaitHint : public eng::Component {
public:
    eng::Handle<eng::SceneObject> hand;  // a child: the hand's picture, its fingertip at its pivot
    float wait = 3;                      // seconds without progress before it shows
    float travel = 24;                   // canvas pixels the hand taps down by
    float period = 0.9f;                 // seconds per tap

    // Where the next action is, for a stage whose next action is neither a
    // lit button nor a thing to drag: a screen point, or none.
    std::function<std::optional<eng::Vec2>()> nextAction;

    static void reflect(eng::TypeBuilder<WaitHint>& t);
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;
    void onPointer(const eng::PointerEvent& e) override;

    bool showing() const { return showing_; }
    // The object the hand points at (a button, a thing to drag), or null.
    eng::SceneObject* target() const { return target_.get(); }

private:
    struct Next {
        eng::Handle<eng::SceneObject> what;  // empty for a stage's own point
        eng::Vec2 screen;
    };
    std::optional<Next> findNext() const;
    void show(bool on, eng::Vec2 screen = {});

    eng::Handle<eng::SceneObject> target_;
    bool hadTarget_ = false;
    float waited_ = 0;
    float phase_ = 0;
    bool showing_ = false;
    bool fingerDown_ = false;  // the first finger (or the mouse button) is down
};

}  // namespace pizza
