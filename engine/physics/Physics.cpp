// Pointer rays, bodies and trigger contacts.
#include "physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "Engine.h"
#include "core/World.h"
#include "input/Input.h"
#include "render/Sprites.h"

namespace eng {

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) {
    t.field("center", &BoxCollider::center).field("size", &BoxCollider::size).field("isTrigger", &BoxCollider::isTrigger);
}

Bounds BoxCollider::bounds() const {
    Bounds b;
    if (!isActiveAndEnabled()) return b;
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    Vec3 half{std::abs(size.x * s.x) / 2, std::abs(size.y * s.y) / 2, std::abs(size.z * s.z) / 2};
    Vec3 c = t.transformPoint(center);
    // An object turned about z gets the box around its turned corners.
    float a = t.eulerAngles().z * kDegToRad, ca = std::abs(std::cos(a)), sa = std::abs(std::sin(a));
    Vec3 ext{half.x * ca + half.y * sa, half.x * sa + half.y * ca, half.z};
    b.encapsulate(c - ext);
    b.encapsulate(c + ext);
    return b;
}

void BoxCollider2D::reflect(TypeBuilder<BoxCollider2D>& t) {
    t.field("offset", &BoxCollider2D::offset).field("size", &BoxCollider2D::size).field("isTrigger", &BoxCollider2D::isTrigger);
}

Bounds BoxCollider2D::bounds() const {
    Bounds b;
    if (!isActiveAndEnabled()) return b;
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    Vec3 c = t.transformPoint({offset.x, offset.y, 0});
    float a = t.eulerAngles().z * kDegToRad, ca = std::abs(std::cos(a)), sa = std::abs(std::sin(a));
    float hx = std::abs(size.x * s.x) / 2, hy = std::abs(size.y * s.y) / 2;
    Vec3 ext{hx * ca + hy * sa, hx * sa + hy * ca, 0};
    b.encapsulate(c - ext);
    b.encapsulate(c + ext);
    return b;
}

void Rigidbody::reflect(TypeBuilder<Rigidbody>& t) {
    t.field("isKinematic", &Rigidbody::isKinematic)
        .field("gravityScale", &Rigidbody::gravityScale)
        .field("velocity", &Rigidbody::velocity)
        .field("angularVelocity", &Rigidbody::angularVelocity)
        .unique();
}

Vec3 pointerWorldPoint(const Camera* camera) {
    const Camera* cam = camera ? camera : Camera::main();
    if (!cam) return {};
    Vec3 w = cam->screenToWorld(Engine::current().input().pointerPosition());
    return {w.x, w.y, 0};
}

bool pointerOver(const Collider& c, const Camera* camera) { return c.bounds().contains(pointerWorldPoint(camera)); }

Collider* Physics::raycast(Vec2 p) {
    Collider* best = nullptr;
    float bestZ = 0;
    for (Collider* c : world_.all<Collider>()) {
        if (!c->is3D()) continue;
        Bounds b = c->bounds();
        if (b.empty || p.x < b.min.x || p.x > b.max.x || p.y < b.min.y || p.y > b.max.y) continue;
        if (!best || b.min.z < bestZ) { best = c; bestZ = b.min.z; }
    }
    return best;
}

void Physics::advance(float dt) {
    accumulator_ += dt;
    int steps = 0;
    while (accumulator_ >= kFixedStep - 1e-7 && steps < kMaxStepsPerFrame) {
        accumulator_ -= kFixedStep;
        ++steps;
        fixedStep();
    }
    if (steps == kMaxStepsPerFrame && accumulator_ > kFixedStep) accumulator_ = 0;  // a stall is not caught up
}

static bool hasBody(const Collider& c) { return c.sceneObject().getComponent<Rigidbody>() != nullptr; }

void Physics::fixedStep() {
    // Bodies move first, then contacts are found at their new places.
    std::vector<Rigidbody*> bodies = world_.all<Rigidbody>();
    for (Rigidbody* b : bodies) {
        if (b->isKinematic || !b->isActiveAndEnabled()) continue;
        b->velocity.y -= 9.81f * b->gravityScale * kFixedStep;
        Transform& t = b->transform();
        t.setPosition(t.position() + b->velocity * kFixedStep);
        t.localEulerAngles.z += b->angularVelocity * kFixedStep;
    }

    std::vector<Collider*> cols = world_.all<Collider>();
    std::vector<Bounds> boxes;
    boxes.reserve(cols.size());
    for (Collider* c : cols) boxes.push_back(c->bounds());
    std::set<std::pair<uint64_t, uint64_t>> now;
    for (size_t i = 0; i < cols.size(); ++i) {
        if (boxes[i].empty) continue;
        for (size_t j = i + 1; j < cols.size(); ++j) {
            Collider *a = cols[i], *b = cols[j];
            if (boxes[j].empty || a->is3D() != b->is3D() || &a->sceneObject() == &b->sceneObject()) continue;
            if (!a->isTrigger && !b->isTrigger) continue;
            if (!hasBody(*a) && !hasBody(*b)) continue;
            bool overlap = a->is3D() ? boxes[i].intersects(boxes[j])
                                     : (boxes[i].min.x <= boxes[j].max.x && boxes[i].max.x >= boxes[j].min.x &&
                                        boxes[i].min.y <= boxes[j].max.y && boxes[i].max.y >= boxes[j].min.y);
            if (overlap) now.insert(std::minmax(a->id().key(), b->id().key()));
        }
    }

    auto notify = [](Collider& self, Collider& other, int kind) {
        Handle<Collider> o(&other);
        std::vector<Handle<Component>> comps;
        for (auto& c : self.sceneObject().components()) comps.emplace_back(c.get());
        for (auto& h : comps) {
            Component* c = h.get();
            if (!c || !c->isActiveAndEnabled() || !o) continue;
            if (kind == 0) c->onTriggerEnter(other);
            else if (kind == 1) c->onTriggerStay(other);
            else c->onTriggerExit(other);
        }
    };
    auto both = [&](const std::pair<uint64_t, uint64_t>& p, int kind) {
        auto* a = dynamic_cast<Collider*>(ObjectTable::get().find(Id{uint32_t(p.first), uint32_t(p.first >> 32)}));
        auto* b = dynamic_cast<Collider*>(ObjectTable::get().find(Id{uint32_t(p.second), uint32_t(p.second >> 32)}));
        if (!a || !b) return;
        Handle<Collider> hb(b);
        notify(*a, *b, kind);
        if (hb && ObjectTable::get().find(Id{uint32_t(p.first), uint32_t(p.first >> 32)})) notify(*b, *a, kind);
    };
    for (auto& p : contacts_)
        if (!now.count(p)) both(p, 2);
    for (auto& p : now) both(p, contacts_.count(p) ? 1 : 0);
    contacts_ = std::move(now);
}

}  // namespace eng
