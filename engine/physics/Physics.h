// Colliders, bodies and trigger contacts. The game is 2D in x-y seen along +z:
// a pointer ray from the camera hits the nearest 3D box whose x-y extent holds
// the point (zero-thickness boxes included). Trigger contacts are found at
// each fixed step (0.02 s) between overlapping colliders of the same kind (3D
// with 3D, 2D with 2D) when one of the two is a trigger and one of the two
// objects has a Rigidbody: enter on the first step, stay on each step, exit.
#pragma once
#include <set>
#include <utility>
#include <vector>

#include "core/Component.h"

namespace eng {

class Collider : public Component {
public:
    bool isTrigger = false;
    // World-space box; empty while the collider is disabled or its object inactive.
    virtual Bounds bounds() const = 0;
    virtual bool is3D() const = 0;
};

class BoxCollider : public Collider {
public:
    Vec3 center;
    Vec3 size{1, 1, 1};
    static void reflect(TypeBuilder<BoxCollider>& t);
    Bounds bounds() const override;
    bool is3D() const override { return true; }
};

class BoxCollider2D : public Collider {
public:
    Vec2 offset;
    Vec2 size{1, 1};
    static void reflect(TypeBuilder<BoxCollider2D>& t);
    Bounds bounds() const override;  // z spans the object's own z
    bool is3D() const override { return false; }
};

// A body: marks an object for trigger contacts and, unless kinematic, moves it
// by its velocity and gravity each fixed step.
class Rigidbody : public Component {
public:
    bool isKinematic = true;
    float gravityScale = 1;  // world units per second squared times 9.81
    Vec3 velocity;
    float angularVelocity = 0;  // degrees per second about z
    static void reflect(TypeBuilder<Rigidbody>& t);
    void addImpulse(Vec3 dv) { velocity = velocity + dv; }
};

class Camera;

// The press test on a sprite: the primary pointer's screen position, turned
// into a world point by the camera (null: the main camera) and taken at z = 0,
// lies in the collider's bounds. A disabled collider, or one on a hidden
// object, has no bounds and is never pressed.
Vec3 pointerWorldPoint(const Camera* camera = nullptr);
bool pointerOver(const Collider& c, const Camera* camera = nullptr);

class Physics {
public:
    static constexpr float kFixedStep = 0.02f;
    static constexpr int kMaxStepsPerFrame = 8;

    explicit Physics(World& world) : world_(world) {}
    // Nearest enabled 3D box under a world point (x, y), or null.
    Collider* raycast(Vec2 worldXY);
    // Runs the fixed steps due for this frame's time.
    void advance(float dt);
    void fixedStep();
    float fixedDeltaTime() const { return kFixedStep; }

private:
    World& world_;
    double accumulator_ = 0;
    std::set<std::pair<uint64_t, uint64_t>> contacts_;  // collider id keys, ordered pair
};

}  // namespace eng
