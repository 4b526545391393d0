// Pointer rays, bodies and trigger contacts.
#include "physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "core/StdCompat.h"
#include "core/World.h"
#include "input/Input.h"
#include "render/Mesh.h"
#include "render/Sprites.h"

namespace eng {

void Collider::PlaceKey::spill(uint32_t v) {
    // The first value past the array brings the earlier ones along, so the spilled vector holds
    // the whole key in one run and not just its tail.
    if (spilled.empty()) spilled.assign(values, values + kOnStack);
    spilled.push_back(v);
}

// Compares and stores in one go: a key that differs replaces the kept one, so asking again with
// the same key answers true. The lengths are compared first because std::equal reads as many
// values from the new key as the kept one has.
bool Collider::PlaceKey::sameAs(std::vector<uint32_t>& kept) {
    const uint32_t* now = count > kOnStack ? spilled.data() : values;
    if (kept.size() == count && std::equal(kept.begin(), kept.end(), now)) return true;
    kept.assign(now, now + count);
    return false;
}

// A collider puts in what its own shape depends on, and place() adds the transforms. True means
// that the key covers the shape, so the result may be kept. A new field that changes the shape
// must go in here too, or the old place stays in use.
bool BoxCollider::placeKey(PlaceKey& key) const {
    key.put(center);
    key.put(size);
    return true;
}

bool BoxCollider2D::placeKey(PlaceKey& key) const {
    key.put(offset);
    key.put(size);
    return true;
}

bool PolygonCollider2D::placeKey(PlaceKey& key) const {
    key.put(offset);
    key.put(uint32_t(points.size()));
    for (Vec2 p : points) key.put(p);
    return true;
}

bool CircleCollider2D::placeKey(PlaceKey& key) const {
    key.put(offset);
    key.put(radius);
    // A kinematic body's circle sweeps from where the body stood.
    auto* body = sceneObject().getComponent<Rigidbody2D>();
    // 0 is no body, 1 a body moved by physics, 2 a kinematic one. Turning a body kinematic changes
    // the swept shape while the circle stands still, so the key has to show it.
    key.put(body ? 1 + uint32_t(body->isKinematic) : 0u);
    // The sweep's start changes the shape as well. A circle that went from 0 to 5 in one step and
    // then rests has the same transform in the next, but its sweep is now 5 to 5 and must be made
    // anew.
    if (body && body->isKinematic) key.put(body->sweepStart());
    return true;
}

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) {
    t.field("center", &BoxCollider::center).field("size", &BoxCollider::size).field("isTrigger", &BoxCollider::isTrigger);
}

Bounds BoxCollider::bounds() const { return isActiveAndEnabled() ? area() : Bounds{}; }

// Unlike bounds(), this does not ask whether the collider itself is on, which lets offBoxesUnder()
// find boxes that are switched off. A hidden object or one about to be destroyed still gives an
// empty box.
Bounds BoxCollider::area() const {
    Bounds b;
    if (!sceneObject().activeInTree() || destroyPending()) return b;
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    // A mirrored object has a negative scale; the absolute values keep the half sizes from turning
    // the box inside out.
    Vec3 half{std::abs(size.x * s.x) / 2, std::abs(size.y * s.y) / 2, std::abs(size.z * s.z) / 2};
    Vec3 c = t.transformPoint(center);
    // An object turned about z gets the box around its turned corners.
    float a = t.eulerAngles().z * kDegToRad, ca = std::abs(eng::cos(a)), sa = std::abs(eng::sin(a));
    // Half sizes 2 by 1 turned by 90 degrees become 1 by 2; turned by 45 degrees both become (2 +
    // 1) * 0.707, about 2.12.
    Vec3 ext{half.x * ca + half.y * sa, half.x * sa + half.y * ca, half.z};
    b.encapsulate(c - ext);
    b.encapsulate(c + ext);
    return b;
}

void BoxCollider2D::reflect(TypeBuilder<BoxCollider2D>& t) {
    t.field("offset", &BoxCollider2D::offset).field("size", &BoxCollider2D::size).field("isTrigger", &BoxCollider2D::isTrigger);
}

// The four corners, turned and scaled with the object, in order round the box.
template <class F>
static void boxCorners(const BoxCollider2D& box, F&& f) {
    const Transform& t = box.transform();
    float hx = box.size.x / 2, hy = box.size.y / 2;
    for (Vec2 c : {Vec2{-hx, -hy}, Vec2{hx, -hy}, Vec2{hx, hy}, Vec2{-hx, hy}})
        f(t.transformPoint({box.offset.x + c.x, box.offset.y + c.y, 0}).xy());
}

void BoxCollider2D::shapeInto(Shape2D& out) const {
    out.kind = Shape2D::Kind::Polygon;
    // The shape handed in may be one used before, so what a polygon does not use is reset too.
    out.from = out.to = {};
    out.radius = 0;
    out.points.clear();
    boxCorners(*this, [&](Vec2 p) { out.points.push_back(p); });
}

Bounds BoxCollider2D::bounds() const {
    Bounds b;
    if (!isActiveAndEnabled()) return b;
    float z = transform().position().z;
    boxCorners(*this, [&](Vec2 p) { b.encapsulate({p.x, p.y, z}); });
    return b;
}

void PolygonCollider2D::reflect(TypeBuilder<PolygonCollider2D>& t) {
    t.field("offset", &PolygonCollider2D::offset)
        .field("points", &PolygonCollider2D::points)
        .field("isTrigger", &PolygonCollider2D::isTrigger);
}

void PolygonCollider2D::shapeInto(Shape2D& out) const {
    out.kind = Shape2D::Kind::Polygon;
    out.from = out.to = {};
    out.radius = 0;
    out.points.clear();
    // The offset is added in the object's own space, before the transform, so it turns and scales
    // with the object.
    for (Vec2 p : points) out.points.push_back({offset.x + p.x, offset.y + p.y});
    transform().transformPointsXY(out.points);
}

Bounds PolygonCollider2D::bounds() const {
    Bounds b;
    if (!isActiveAndEnabled()) return b;
    const Transform& t = transform();
    float z = t.position().z;
    for (Vec2 p : points) {
        Vec2 w = t.transformPoint({offset.x + p.x, offset.y + p.y, 0}).xy();
        b.encapsulate({w.x, w.y, z});
    }
    return b;
}

void CircleCollider2D::reflect(TypeBuilder<CircleCollider2D>& t) {
    t.field("offset", &CircleCollider2D::offset).field("radius", &CircleCollider2D::radius).field("isTrigger", &CircleCollider2D::isTrigger);
}

void CircleCollider2D::onEnable() {
    // Switched on where it stands: what it passed while off is not swept.
    if (auto* body = sceneObject().getComponent<Rigidbody2D>()) body->restartSweep();
}

Vec2 CircleCollider2D::worldCenter() const { return transform().transformPoint({offset.x, offset.y, 0}).xy(); }

float CircleCollider2D::worldRadius() const {
    Vec3 s = transform().lossyScale();
    // A circle stays a circle under uneven scale: the larger of the two counts. Radius 1 at scale
    // (2, -3) gives 3.
    return radius * std::max(std::abs(s.x), std::abs(s.y));
}

void CircleCollider2D::shapeInto(Shape2D& out) const {
    Vec2 c = worldCenter();
    auto* body = sceneObject().getComponent<Rigidbody2D>();
    out.kind = Shape2D::Kind::Round;
    // The body's own movement since the sweep began is taken back from the centre. With the body
    // gone from 0 to 4 and the centre now at 5, the sweep runs from 5 + (0 - 4) = 1 to 5. Other
    // circles start and end at the same point.
    out.from = body && body->isKinematic ? c + (body->sweepStart() - body->position()) : c;
    out.to = c;
    out.radius = worldRadius();
    out.points.clear();
}

Bounds CircleCollider2D::bounds() const {
    Bounds b;
    if (!isActiveAndEnabled()) return b;
    Vec2 c = worldCenter();
    float r = worldRadius(), z = transform().position().z;
    // This is the circle where it stands now, without its sweep; findContacts() works out the
    // swept extent from the shape instead.
    b.encapsulate({c.x - r, c.y - r, z});
    b.encapsulate({c.x + r, c.y + r, z});
    return b;
}

void Rigidbody2D::reflect(TypeBuilder<Rigidbody2D>& t) {
    t.field("isKinematic", &Rigidbody2D::isKinematic)
        .field("mass", &Rigidbody2D::mass)
        .field("gravityScale", &Rigidbody2D::gravityScale)
        .field("velocity", &Rigidbody2D::velocity)
        .field("angularVelocity", &Rigidbody2D::angularVelocity)
        .unique();
}

void Rigidbody2D::awake() { restartSweep(); }

void Rigidbody2D::addImpulse(Vec2 impulse) {
    if (mass <= 0) programmerError("Rigidbody2D.addImpulse: the body's mass must be above 0");
    // An impulse changes the velocity by its size over the mass: 6 on a mass of 2 adds 3.
    velocity = velocity + impulse * (1.f / mass);
}

void Rigidbody2D::movePosition(Vec2 p) {
    Transform& t = transform();
    // The move takes place at once, but the sweep's start stays where it was. A kinematic body's
    // circle is therefore tested along the whole way from there at the next fixed step, and a fast
    // one does not jump over a thin trigger.
    t.setPosition({p.x, p.y, t.position().z});
}

void MeshCollider::reflect(TypeBuilder<MeshCollider>& t) {
    t.field("layer", &MeshCollider::layer).field("isTrigger", &MeshCollider::isTrigger);
}

Bounds MeshCollider::bounds() const {
    Bounds b;
    auto* mr = sceneObject().getComponent<MeshRenderer>();
    if (!isActiveAndEnabled() || !mr) return b;
    // The buffer is kept from call to call to spare an allocation, one per thread.
    static thread_local std::vector<Vec3> verts;
    mr->worldVertices(verts);
    for (Vec3 v : verts) b.encapsulate(v);
    return b;
}

static Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
static float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Moller-Trumbore: the ray's parameter and the hit's barycentric weights of
// the second and third corner; both faces count.
static bool hitTriangle(const Ray& r, Vec3 a, Vec3 b, Vec3 c, float& t, float& wb, float& wc) {
    Vec3 e1 = b - a, e2 = c - a;
    Vec3 p = cross(r.direction, e2);
    float det = dot(e1, p);
    // Near zero the ray runs along the triangle's plane, or the triangle has no area, and the
    // division below would blow up. The sign is not tested, which is why both faces count.
    if (std::abs(det) < 1e-12f) return false;
    float inv = 1 / det;
    Vec3 s = r.origin - a;
    wb = dot(s, p) * inv;
    if (wb < 0 || wb > 1) return false;
    Vec3 q = cross(s, e1);
    wc = dot(r.direction, q) * inv;
    if (wc < 0 || wb + wc > 1) return false;
    t = dot(e2, q) * inv;
    // Hits behind the origin are refused. The parameter counts in lengths of the direction: with a
    // direction 2 long, a hit 6 units away gives 3.
    return t >= 0;
}

std::optional<RayHit> Physics::raycast(const Ray& ray, uint32_t layerMask) {
    std::optional<RayHit> best;
    static thread_local std::vector<Vec3> verts;
    for (MeshCollider* c : world_.all<MeshCollider>()) {
        // The layer's range is checked before the shift, since shifting a 32-bit value by a
        // negative number or by 32 and more is undefined.
        if (c->layer < 0 || c->layer > 31 || !(layerMask & (1u << c->layer)) || !c->isActiveAndEnabled()) continue;
        auto* mr = c->sceneObject().getComponent<MeshRenderer>();
        if (!mr || !mr->isActiveAndEnabled()) continue;
        const Mesh& m = mr->mesh();
        mr->worldVertices(verts);
        // A tail of one or two indices that makes no whole triangle is left out.
        for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
            int ia = m.triangles[i], ib = m.triangles[i + 1], ic = m.triangles[i + 2];
            // Indices come from the mesh and are checked against the vertices really there, so a
            // bad triangle is skipped and not read out of range.
            if (std::min({ia, ib, ic}) < 0 || size_t(std::max({ia, ib, ic})) >= verts.size()) continue;
            float t, wb, wc;
            if (!hitTriangle(ray, verts[size_t(ia)], verts[size_t(ib)], verts[size_t(ic)], t, wb, wc)) continue;
            // The nearest hit wins over all meshes; at equal distance the first one found stays.
            if (best && t >= best->distance) continue;
            RayHit h;
            h.collider = c;
            h.distance = t;
            h.point = ray.origin + ray.direction * t;
            // The three weights add up to 1, so the first corner gets what the others leave: 0.25
            // and 0.25 give it 0.5. The texture coordinate is blended with them if the mesh has
            // one per vertex, and otherwise keeps its default.
            float wa = 1 - wb - wc;
            if (m.uv.size() == m.vertices.size())
                h.textureCoord = m.uv[size_t(ia)] * wa + m.uv[size_t(ib)] * wb + m.uv[size_t(ic)] * wc;
            best = h;
        }
    }
    return best;
}

void Rigidbody::reflect(TypeBuilder<Rigidbody>& t) {
    t.field("isKinematic", &Rigidbody::isKinematic)
        .field("gravityScale", &Rigidbody::gravityScale)
        .field("velocity", &Rigidbody::velocity)
        .field("angularVelocity", &Rigidbody::angularVelocity)
        .unique();
}

Vec3 pointerWorldPoint(const Camera* camera) {
    // Null asks for the main camera. With no camera or no input service the answer is the world's
    // origin.
    const Camera* cam = camera ? camera : Camera::main();
    if (!cam) return {};
    const Input* input = cam->world().services().input;
    if (!input) return {};
    Vec3 w = cam->screenToWorld(input->pointerPosition());
    return {w.x, w.y, 0};
}

bool pointerOver(const Collider& c, const Camera* camera) { return c.bounds().contains(pointerWorldPoint(camera)); }

Collider* Physics::raycast(Vec2 p) {
    Collider* best = nullptr;
    float bestZ = 0;
    for (Collider* c : world_.all<Collider>()) {
        if (!componentAs<BoxCollider>(c)) continue;  // presses are for boxes; meshes answer rays
        Bounds b = c->bounds();
        // A collider that is off has an empty box and drops out here. Points on the edge count as
        // inside.
        if (b.empty || p.x < b.min.x || p.x > b.max.x || p.y < b.min.y || p.y > b.max.y) continue;
        // The box with the smallest near z is taken; between equals the first in the world's order
        // stays.
        if (!best || b.min.z < bestZ) { best = c; bestZ = b.min.z; }
    }
    return best;
}

void Physics::offBoxesUnder(Vec2 p, std::vector<Handle<Collider>>& out) {
    for (Collider* c : world_.all<Collider>()) {
        auto* box = componentAs<BoxCollider>(c);
        if (!box || box->enabled()) continue;
        // area() is used since bounds() would be empty for a box that is off. Results are added to
        // what the caller's list already holds.
        Bounds b = box->area();
        if (!b.empty && p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y) out.emplace_back(c);
    }
}

void Physics::boxesUnder(Vec2 p, std::vector<Handle<Collider>>& out) {
    for (Collider* c : world_.all<Collider>()) {
        if (!componentAs<BoxCollider>(c) && !componentAs<BoxCollider2D>(c)) continue;
        // A turned 2D box is tested by its upright bounds, not by its outline. The list comes in
        // the world's order, not by depth.
        Bounds b = c->bounds();
        if (!b.empty && p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y) out.emplace_back(c);
    }
}

void Physics::advance(float dt) {
    accumulator_ += dt;
    int steps = 0;
    // The small tolerance lets a sum that rounding left a hair short still count as a step. With
    // 2.5 steps' worth of time and room under the limit, two steps run and the half waits for the
    // next frame.
    while (accumulator_ >= kFixedStep - 1e-7 && steps < kMaxStepsPerFrame) {
        accumulator_ -= kFixedStep;
        ++steps;
        fixedStep();
    }
    if (steps == kMaxStepsPerFrame && accumulator_ > kFixedStep) accumulator_ = 0;  // a stall is not caught up
}


void Physics::fixedStep() {
    // Bodies move first, then contacts are found at their new places.
    moveBodies();
    findContacts();
    // The next sweeps start where the bodies stand now.
    for (Rigidbody2D* b : world_.all<Rigidbody2D>()) b->restartSweep();
}

void Physics::moveBodies() {
    for (Rigidbody* b : world_.all<Rigidbody>()) {
        if (b->isKinematic || !b->isActiveAndEnabled()) continue;
        // The velocity changes first and the position then uses the new one; swapping the two
        // would change the paths bodies take.
        b->velocity.y -= 9.81f * b->gravityScale * kFixedStep;
        Transform& t = b->transform();
        t.setPosition(t.position() + b->velocity * kFixedStep);
        t.localEulerAngles.z += b->angularVelocity * kFixedStep;
    }
    for (Rigidbody2D* b : world_.all<Rigidbody2D>()) {
        // Kinematic bodies get neither gravity nor velocity here; the game places them itself, for
        // example through movePosition().
        if (b->isKinematic || !b->isActiveAndEnabled()) continue;
        b->velocity = b->velocity + gravity2D * (b->gravityScale * kFixedStep);
        Transform& t = b->transform();
        Vec3 p = t.position();
        t.setPosition({p.x + b->velocity.x * kFixedStep, p.y + b->velocity.y * kFixedStep, p.z});
        // The angular velocity is in degrees per second, as the angles are.
        t.localEulerAngles.z += b->angularVelocity * kFixedStep;
    }
}

void Physics::place(size_t i) {
    Collider& c = *cols_[i];
    // The kept place lives in the collider and not in the arrays by index, so it outlasts a new
    // sorting of the colliders.
    Collider::Kept& kept = c.kept_;
    // The key: the collider's own values, whether it is on, then every
    // transform from its object up to the root, as the world places it.
    Collider::PlaceKey key;
    bool keepable = c.placeKey(key);
    if (keepable) {
        // A collider that is off has an empty box, so switching it must change the key even if
        // nothing moved.
        key.put(uint32_t(c.isActiveAndEnabled()));
        // The parents go in as well: moving a parent moves the collider while its own local values
        // stay as they were.
        for (const Transform* t = &c.transform(); t; t = t->parent()) {
            key.put(t->localPosition);
            key.put(t->localEulerAngles.z);
            key.put(t->localScale);
        }
    }
    // Called even when the result cannot be kept, and before the test below, because it also
    // stores the new key. The comparison alone is not enough: a first visit has nothing valid to
    // reuse.
    const bool same = key.sameAs(kept.key);
    if (!keepable || !kept.valid || !same) {
        // 3D colliders are tested by their boxes and need no outline. For a 2D one that is off the
        // kept shape may be an old one; its empty box makes findContacts() pass it over before the
        // shape is read.
        if (c.is3D() || !c.isActiveAndEnabled()) {
            kept.box = c.bounds();
        } else {
            // An outline's box is the box of its corners, as bounds() makes it.
            static_cast<Collider2D&>(c).shapeInto(kept.shape);
            if (kept.shape.kind == Shape2D::Kind::Polygon) {
                kept.box = {};
                const float z = c.transform().position().z;
                for (Vec2 p : kept.shape.points) kept.box.encapsulate({p.x, p.y, z});
            } else {
                kept.box = c.bounds();
            }
        }
        kept.valid = keepable;
    }
    boxes_[i] = kept.box;
    // The pointer leads into the collider itself, so it must not be used once handlers have run,
    // as they may destroy the collider.
    shapes_[i] = &kept.shape;
}

void Physics::sortColliders() {
    const auto& all = world_.all<Collider>();
    // The version is noted with the list, so findContacts() can tell when cols_ no longer matches
    // the world.
    sortedAt_ = world_.switchesVersion();
    cols_.assign(all.begin(), all.end());
    const size_t n = cols_.size();
    // The objects that carry a body: a collider moves with one of its own.
    bodies_.clear();
    for (Rigidbody* b : world_.all<Rigidbody>()) bodies_.push_back(&b->sceneObject());
    for (Rigidbody2D* b : world_.all<Rigidbody2D>()) bodies_.push_back(&b->sceneObject());
    // Sorted by address for the binary search below; std::less gives pointers to unrelated objects
    // a proper order, which the bare operator does not promise.
    std::sort(bodies_.begin(), bodies_.end(), std::less<>());
    bodied_.assign(n, 0);
    live_.resize(n);
    triggers_.resize(n);
    is3D_.resize(n);
    // A pair needs a trigger and a body between its two: per kind (2D, 3D),
    // which of trigger only (1), body only (2) and both (3) are there at all.
    // A collider switched off (or on a hidden object) has no box: it takes no
    // part, and is not counted among those there.
    uint8_t present[2] = {0, 0};
    for (size_t i = 0; i < n; ++i) {
        Collider& c = *cols_[i];
        triggers_[i] = c.isTrigger;
        is3D_[i] = c.is3D();
        live_[i] = c.isActiveAndEnabled();
        if (!live_[i]) continue;
        // The body has to sit on the collider's own object; one on a parent does not count.
        bodied_[i] = std::binary_search(bodies_.begin(), bodies_.end(), &c.sceneObject(), std::less<>());
        // The role is a bit number: 0 neither, 1 trigger, 2 body, 3 both. A trigger with a body
        // sets bit 3, which adds 8 to its kind's mask.
        present[is3D_[i]] |= uint8_t(1u << (c.isTrigger + 2 * bodied_[i]));
    }
    auto canPair = [&](size_t i) {
        if (!live_[i]) return false;
        const uint8_t kinds = present[is3D_[i]];
        const unsigned role = cols_[i]->isTrigger + 2u * bodied_[i];
        if (kinds & (1u << 3)) return true;  // one with both pairs with anything
        // With no role 3 about, a plain trigger needs a plain body as its partner, and the other
        // way round in the next line.
        if (role == 1) return (kinds & (1u << 2)) != 0;
        if (role == 2) return (kinds & (1u << 1)) != 0;
        // Role 0 ends up here and is refused: it brings neither trigger nor body, and no partner
        // present has both.
        return role == 3;
    };
    pairable_.clear();
    for (size_t i = 0; i < n; ++i)
        if (canPair(i)) pairable_.push_back(uint32_t(i));  // else its box would meet no test
}

void Physics::findContacts() {
    // Who may pair with whom stands while no collider or body comes or goes
    // or is switched on or off, and no collider turns into a trigger or back.
    bool sorted = sortedAt_ == world_.switchesVersion();
    // The triggers are compared one by one because the flag is a plain field. The loop starts only
    // when the version still matches, so no pointer in an outdated cols_ is followed.
    for (size_t i = 0; sorted && i < cols_.size(); ++i) sorted = triggers_[i] == cols_[i]->isTrigger;
    if (!sorted) sortColliders();
    const size_t n = cols_.size();
    // Entries of colliders that cannot pair are not refreshed and may be old; the code below reads
    // just those that got a span in this step.
    boxes_.resize(n);
    shapes_.resize(n);
    spans_.clear();
    for (uint32_t i : pairable_) {
        place(i);
        if (boxes_[i].empty) continue;
        // What the collider covers, a little wider than the exact tests could
        // ever find a touch: the pair tests below decide.
        Vec2 lo{boxes_[i].min.x, boxes_[i].min.y}, hi{boxes_[i].max.x, boxes_[i].max.y};
        if (!is3D_[i]) {
            const Shape2D& s = *shapes_[i];
            if (s.kind == Shape2D::Kind::Round) {
                // The extent takes in both ends of the sweep and the radius: from x 0 to 4 with
                // radius 1 it is -1 to 5.
                lo = {std::min(s.from.x, s.to.x) - s.radius, std::min(s.from.y, s.to.y) - s.radius};
                hi = {std::max(s.from.x, s.to.x) + s.radius, std::max(s.from.y, s.to.y) + s.radius};
            } else if (!s.points.empty()) {
                lo = hi = s.points[0];
                for (Vec2 p : s.points) {
                    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
                }
            }
        }
        // The margin grows with the coordinates, as the rounding of floats does: at 1000 it is
        // 0.001 + 0.01 = 0.011. Too small a margin would lose touches, while a larger one merely
        // costs more exact tests.
        float margin = 1e-3f + 1e-5f * std::max({std::abs(lo.x), std::abs(lo.y), std::abs(hi.x), std::abs(hi.y)});
        spans_.push_back({lo.x - margin, hi.x + margin, lo.y - margin, hi.y + margin, uint32_t(i)});
    }
    std::sort(spans_.begin(), spans_.end(),
              [](const Span& a, const Span& b) { return a.left < b.left || (a.left == b.left && a.index < b.index); });
    now_.clear();
    for (size_t s = 0; s < spans_.size(); ++s) {
        const Span& sa = spans_[s];
        // The spans are sorted by their left edge, so the first one that starts beyond this one's
        // right edge ends the search. For a span from 0 to 3 and others starting at 2, 5 and 7,
        // the one at 2 is tested and the one at 5 stops the loop.
        for (size_t t = s + 1; t < spans_.size() && spans_[t].left <= sa.right; ++t) {
            const Span& sb = spans_[t];
            if (sb.bottom > sa.top || sb.top < sa.bottom) continue;
            size_t i = std::min(sa.index, sb.index), j = std::max(sa.index, sb.index);
            Collider *a = cols_[i], *b = cols_[j];
            // 2D and 3D do not meet, and colliders on the same object do not touch each other.
            if (is3D_[i] != is3D_[j] || &a->sceneObject() == &b->sceneObject()) continue;
            if (!triggers_[i] && !triggers_[j]) continue;
            if (!bodied_[i] && !bodied_[j]) continue;
            bool overlap = is3D_[i] ? boxes_[i].intersects(boxes_[j]) : overlaps(*shapes_[i], *shapes_[j]);
            // The smaller key goes first, so the same two colliders make the same pair in a later
            // step, whatever their order in cols_. Handlers do not run yet: the shapes and indices
            // must hold until the whole list is done.
            if (overlap) now_.push_back(std::minmax(a->id().key(), b->id().key()));
        }
    }
    // The sorted order is needed by the binary searches below, and again in the next step, when
    // this list serves as contacts_.
    std::sort(now_.begin(), now_.end());

    auto notify = [this](Collider& self, Collider& other, int kind) {
        Handle<Collider> o(&other);
        handlers_.clear();
        // The components are copied as handles first, since a handler may add or remove components
        // of the object while it runs.
        for (auto& c : self.sceneObject().components()) handlers_.emplace_back(c.get());
        for (size_t k = 0; k < handlers_.size(); ++k) {
            Component* c = handlers_[k].get();
            // Checked anew before each call: an earlier handler may have destroyed or switched off
            // this component, or destroyed the other collider.
            if (!c || !c->isActiveAndEnabled() || !o) continue;
            if (kind == 0) c->onTriggerEnter(other);
            else if (kind == 1) c->onTriggerStay(other);
            else c->onTriggerExit(other);
        }
    };
    // A key names the collider it was made from while its generation stands.
    auto collider = [](uint64_t key) { return static_cast<Collider*>(ObjectTable::get().find(Id{uint32_t(key), uint32_t(key >> 32)})); };
    auto both = [&](const Pair& p, int kind) {
        Collider* a = collider(p.first);
        Collider* b = collider(p.second);
        // If either collider is gone neither side is told, so the one left hears no exit for a
        // destroyed partner.
        if (!a || !b) return;
        Handle<Collider> hb(b);
        notify(*a, *b, kind);
        // The first side's handlers may have destroyed either collider, so both are looked up
        // again before the second side is told.
        if (hb && collider(p.first)) notify(*b, *a, kind);
    };
    // Ended contacts are told before new and lasting ones. If the last step had pairs P and Q and
    // this one has Q and R, P exits here, then Q stays and R enters below.
    for (auto& p : contacts_)
        if (!std::binary_search(now_.begin(), now_.end(), p)) both(p, 2);
    for (auto& p : now_) both(p, std::binary_search(contacts_.begin(), contacts_.end(), p) ? 1 : 0);
    // Swapped after the telling, which needs both lists. The old pairs left in now_ are cleared in
    // the next step, and both vectors keep their storage.
    contacts_.swap(now_);
}

}  // namespace eng
