// The swipe: while the first finger (or the mouse button) is down the blade's
// body follows it (the blade listens to the pointer), a trail
// copy follows the blade, and the blade's circle collider is on only while it
// moves faster than `minCuttingVelocity` (world units per second), so a swipe
// cuts and a slow drag does not. The object is tagged "Blade"; tomatoes cut
// when they meet it.
#pragma once
#include "core/Component.h"
#include "physics/Physics.h"
#include "render/Sprites.h"
#include "scene/Assets.h"

namespace pizza {

class Blade : public eng::Component {
public:
    eng::TemplateRef trail;
    float minCuttingVelocity = 5;  // world units per second
    bool IsStopped = false;  // set by the stage: the blade no longer reads the pointer

    static void reflect(eng::TypeBuilder<Blade>& t);
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;
    void onPointer(const eng::PointerEvent& e) override;

    bool cutting() const { return isCutting; }
    eng::SceneObject* currentTrailObject() const { return currentTrail.get(); }

private:
    void startCutting();
    void stopCutting();
    void updateBlade();
    eng::Vec2 pointerInWorld() const;

    bool isCutting = false;
    // The frame's press and lift, for the update of the same frame; where the finger is.
    static constexpr uint64_t kNever = ~0ull;
    uint64_t pressedIn_ = kNever, liftedIn_ = kNever;
    bool pressedLast_ = false;  // of the two, the press came last
    eng::Vec2 finger_;
    eng::Vec2 prePosition;
    eng::Handle<eng::SceneObject> currentTrail;
    eng::Handle<eng::Rigidbody2D> rb;
    eng::Handle<eng::Camera> cam;
    eng::Handle<eng::CircleCollider2D> cir;
};

}  // namespace pizza
