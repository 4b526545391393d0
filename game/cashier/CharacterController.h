// A customer at the counter (a copy of one of the customer templates). Walks
// in along x and shows a random order with a hint; a tap on the order's tap
// target takes it (orderTapped, for the counter's script). At the hand-over it
// stands at the counter at once, shows a happy or sad face, and walks out.
#pragma once
#include <vector>

#include "core/Component.h"
#include "core/Routine.h"
#include "core/Signal.h"
#include "scene/Assets.h"

namespace eng {
class BoxCollider2D;
}

namespace pizza {

class CharacterController : public eng::Component {
public:
    eng::Handle<eng::SceneObject> Happy;
    eng::Handle<eng::SceneObject> Sad;
    eng::Handle<eng::SceneObject> box;        // the order bubble: pictures 0-3, tap targets 4-7
    eng::Handle<eng::SceneObject> Indicator;  // the hint pointing at the order
    std::vector<eng::Handle<eng::BoxCollider2D>> tappingObjects;
    // The customer's own sounds.
    eng::ClipRef footsteps;
    eng::ClipRef happyVoice;
    eng::ClipRef sadVoice;
    eng::Signal orderTapped;  // the order is taken: its target is off, the hint gone

    static constexpr float kCounterX = -1.5f;
    static constexpr float kWalkInSeconds = 1.f;
    static constexpr float kExitX = -9.28f;
    static constexpr float kWalkOutSeconds = 0.5f;
    static constexpr int kOrders = 4;

    static void reflect(eng::TypeBuilder<CharacterController>& t);
    void start() override;

    void react(bool pleased);  // at the hand-over: the happy face and voice, or the sad ones
    void walkOut();

    bool orderShown() const;  // for the tests and the built-in player

private:
    void arrived();
    void showOrder(int order);
    eng::Routine waitForTap(eng::BoxCollider2D& target);
    void playSound(const eng::ClipRef& clip);
};

}  // namespace pizza
