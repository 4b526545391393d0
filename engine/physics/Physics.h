// Colliders, bodies and trigger contacts. The game is 2D in x-y seen along +z:
// a pointer ray from the camera hits the nearest 3D box whose x-y extent holds
// the point (zero-thickness boxes included). Trigger contacts are found at
// each fixed step (0.02 s) between overlapping colliders of the same kind (3D
// with 3D boxes, 2D with 2D shapes) when one of the two is a trigger and one of
// the two objects has a body (Rigidbody or Rigidbody2D): enter on the first
// step, stay on each step, exit.
//
// 2D bodies (Rigidbody2D): a dynamic body falls under the scene's gravity
// ("gravity2D" in the scene file) and takes impulses; a kinematic one is moved
// by the game. Bodies pass through each other: only trigger contacts are
// reported. Each fixed step moves the bodies first, in creation order, then
// finds the contacts at their new places, so a run is the same at any frame rate.
#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/Component.h"
#include "core/Signal.h"
#include "core/StdCompat.h"
#include "physics/Shape2D.h"

namespace eng {

class Collider : public Component {
public:
    bool isTrigger = false;
    // Raised when a press lands on this collider (a 3D box the pointer ray
    // hits first), where its object's onPointerDown() handlers run.
    Signal pressedOn;
    // Raised when a press lands where this 3D box, switched off on a shown
    // object, would take it: the place for a "not yet".
    Signal pressedWhileOff;
    // Raised when the press that landed on it lifts, wherever the finger is then.
    Signal released;
    // Raised when a press lands inside this box (a 3D box or a 2D one, on),
    // whether or not another lies in front of it: for things that lie over
    // one another and each take the press (a fan of cards). Only the front
    // 3D box also gets pressedOn.
    Signal pressedInside;
    void onPointerDown() override { pressedOn.raise(); }
    void onPointerUp() override { released.raise(); }
    // World-space box; empty while the collider is disabled or its object inactive.
    virtual Bounds bounds() const = 0;
    virtual bool is3D() const = 0;

protected:
    // The values a collider's box and outline are made from, gathered on the
    // stack (a long outline spills into a list) and then held against the
    // last step's at once.
    struct PlaceKey {
        static constexpr size_t kOnStack = 128;
        uint32_t values[kOnStack];
        size_t count = 0;
        std::vector<uint32_t> spilled;
        void put(uint32_t v) {
            if (count < kOnStack) values[count] = v;
            else spill(v);
            ++count;
        }
        void put(float v) { put(bitCast<uint32_t>(v)); }
        void put(Vec2 v) {
            put(v.x);
            put(v.y);
        }
        void put(Vec3 v) {
            put(v.x);
            put(v.y);
            put(v.z);
        }
        void spill(uint32_t v);
        // True when every value is the last step's; `kept` holds this step's after.
        bool sameAs(std::vector<uint32_t>& kept);
    };
    // Puts every value the collider's box and outline are made from, besides
    // its object's place in the world: when none changed since the last fixed
    // step, what that step worked out is used again. False: always worked out anew.
    virtual bool placeKey(PlaceKey&) const { return false; }

private:
    friend class Physics;
    // What the last fixed step worked out for this collider, and from what.
    struct Kept {
        bool valid = false;
        std::vector<uint32_t> key;
        Bounds box;
        Shape2D shape;
    };
    Kept kept_;
};

class BoxCollider : public Collider {
public:
    Vec3 center;
    Vec3 size{1, 1, 1};
    static void reflect(TypeBuilder<BoxCollider>& t);
    Bounds bounds() const override;
    // The box it takes presses in when on, whether on or not (empty on a hidden object).
    Bounds area() const;
    bool is3D() const override { return true; }

protected:
    bool placeKey(PlaceKey& key) const override;
};

// A 2D collider gives its outline in world space; it turns and scales with its
// object and every parent.
class Collider2D : public Collider {
public:
    bool is3D() const override { return false; }
    // Written into `out`, whose point list keeps its room: no allocation per step.
    virtual void shapeInto(Shape2D& out) const = 0;
    Shape2D shape() const {
        Shape2D s;
        shapeInto(s);
        return s;
    }
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 offset;
    Vec2 size{1, 1};
    static void reflect(TypeBuilder<BoxCollider2D>& t);
    Bounds bounds() const override;  // z spans the object's own z
    void shapeInto(Shape2D& out) const override;  // the four turned corners

protected:
    bool placeKey(PlaceKey& key) const override;
};

// A polygon: its corners in the object's own units, in order round the outline.
class PolygonCollider2D : public Collider2D {
public:
    Vec2 offset;
    std::vector<Vec2> points;
    static void reflect(TypeBuilder<PolygonCollider2D>& t);
    Bounds bounds() const override;
    void shapeInto(Shape2D& out) const override;

protected:
    bool placeKey(PlaceKey& key) const override;
};

// A circle; its radius grows with the larger of the object's x and y scales.
// On a kinematic body that the game moved, it sweeps the way it came during the
// next fixed step, so a fast move never jumps over what lay in between.
class CircleCollider2D : public Collider2D {
public:
    Vec2 offset;
    float radius = 0.5f;
    static void reflect(TypeBuilder<CircleCollider2D>& t);
    void onEnable() override;
    Bounds bounds() const override;
    void shapeInto(Shape2D& out) const override;
    Vec2 worldCenter() const;
    float worldRadius() const;

protected:
    bool placeKey(PlaceKey& key) const override;
};

// The triangles of the MeshRenderer on the same object, hit by rays. `layer`
// (0-31) is what a ray's layer mask selects.
class MeshCollider : public Collider {
public:
    int layer = 0;
    static void reflect(TypeBuilder<MeshCollider>& t);
    Bounds bounds() const override;
    bool is3D() const override { return true; }
};

struct Ray {
    Vec3 origin;
    Vec3 direction;  // need not be of length 1
};

struct RayHit {
    Collider* collider = nullptr;
    Vec3 point;
    Vec2 textureCoord;   // barycentric blend of the hit triangle's texture coordinates
    float distance = 0;  // along the ray, in multiples of its direction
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

// A 2D body. Dynamic: velocity and turning integrated at each fixed step under
// the scene's gravity times `gravityScale`. Kinematic: still unless moved.
class Rigidbody2D : public Component {
public:
    bool isKinematic = false;
    float mass = 1;
    float gravityScale = 1;
    Vec2 velocity;              // world units per second
    float angularVelocity = 0;  // degrees per second about z

    static void reflect(TypeBuilder<Rigidbody2D>& t);
    void awake() override;
    // An impulse changes the velocity at once by impulse / mass.
    void addImpulse(Vec2 impulse);
    // Puts the body at a world point now (z kept). The contacts of the next fixed
    // step are found along the way from where it stood at the last one.
    void movePosition(Vec2 p);
    Vec2 position() const { return transform().position().xy(); }
    // Where the next fixed step's sweep starts.
    Vec2 sweepStart() const { return sweepFrom_; }
    // Starts the next sweep here (a collider switched on, a jump).
    void restartSweep() { sweepFrom_ = position(); }
    // Starts the next sweep at `from`: the way from there to where the body
    // stands counts (a collider switched on by a move that began there).
    void restartSweep(Vec2 from) { sweepFrom_ = from; }
    // Whether the body moved since the last fixed step swept it.
    bool sweepPending() const { return !(sweepFrom_ == position()); }

private:
    friend class Physics;
    Vec2 sweepFrom_;
};

class Camera;

// The press test on a sprite: the primary pointer's screen position, turned
// into a world point by the camera (null: the main camera) and taken at z = 0,
// lies in the collider's bounds. A disabled collider, or one on a hidden
// object, has no bounds and is never pressed.
Vec3 pointerWorldPoint(const Camera* camera = nullptr);
bool pointerOver(const Collider& c, const Camera* camera = nullptr);
// co_await pressed(collider): resumes at the next press that lands on it.
inline Signal::Await pressed(Collider& c) { return Signal::Await{&c.pressedOn}; }


class Physics {
public:
    static constexpr float kFixedStep = 0.02f;
    static constexpr int kMaxStepsPerFrame = 8;

    explicit Physics(World& world) : world_(world) {}
    // Nearest enabled 3D box under a world point (x, y), or null.
    Collider* raycast(Vec2 worldXY);
    // The switched-off 3D boxes on shown objects whose area holds (x, y), appended to `out`.
    void offBoxesUnder(Vec2 worldXY, std::vector<Handle<Collider>>& out);
    // The boxes that are on (3D and 2D) whose rectangle holds (x, y), front or not, appended to `out`.
    void boxesUnder(Vec2 worldXY, std::vector<Handle<Collider>>& out);
    // Nearest mesh collider on a layer of `layerMask` that the ray hits.
    std::optional<RayHit> raycast(const Ray& ray, uint32_t layerMask);
    // Runs the fixed steps due for this frame's time.
    void advance(float dt);
    void fixedStep();
    float fixedDeltaTime() const { return kFixedStep; }
    // The scene's 2D gravity, world units per second squared.
    Vec2 gravity2D{0, -9.81f};
    static constexpr Vec2 kDefaultGravity2D{0, -9.81f};

private:
    void moveBodies();
    void findContacts();
    // The box and (for a 2D collider) the outline of cols_[i] this step.
    void place(size_t i);
    World& world_;
    double accumulator_ = 0;
    using Pair = std::pair<uint64_t, uint64_t>;  // collider id keys, the smaller first
    std::vector<Pair> contacts_, now_;             // sorted: the order handlers hear of them
    // Kept from step to step so that a step allocates nothing once warm.
    std::vector<Collider*> cols_;
    std::vector<Bounds> boxes_;
    std::vector<const Shape2D*> shapes_;  // kept by each collider
    // The broad phase: colliders with a box, by the left edge of what they
    // cover this step (a swept circle's whole way included).
    struct Span {
        float left, right, bottom, top;
        uint32_t index;
    };
    std::vector<Span> spans_;
    std::vector<uint8_t> bodied_, live_;
    std::vector<const SceneObject*> bodies_;
    // The colliders as the world lists them, which of them can meet a pair
    // test at all, and what of each that needs: made again only when the
    // world's components or switches changed, or a collider's isTrigger.
    void sortColliders();
    uint64_t sortedAt_ = ~0ull;
    std::vector<uint8_t> triggers_, is3D_;
    std::vector<uint32_t> pairable_;
    std::vector<Handle<Component>> handlers_;
};

}  // namespace eng
