// A banknote on the counter (payment or tip). A press inside its collider
// collects it once: it jumps into the till while shrinking, then raises
// inTill (the counter counts it) and hides.
#pragma once
#include "core/Component.h"
#include "core/Routine.h"
#include "core/Signal.h"
#include "scene/Assets.h"

namespace eng {
class BoxCollider2D;
}

namespace pizza {

class CashClicking : public eng::Component {
public:
    eng::Handle<eng::SceneObject> MoveTowards;  // the till: where a collected note jumps to
    eng::ClipRef collectSound;
    eng::Signal inTill;

    static constexpr float kJumpHeight = 2.f;
    static constexpr float kFlightSeconds = 0.5f;
    static constexpr float kCollectedScale = 0.5f;

    static void reflect(eng::TypeBuilder<CashClicking>& t);
    void start() override;

    bool collectable() const;  // for the built-in player

private:
    eng::Routine waitForTap();

    eng::Handle<eng::BoxCollider2D> myCollider;
};

}  // namespace pizza
