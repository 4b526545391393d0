// Scene objects, their transforms and component lists.
#include "core/SceneObject.h"

#include <cmath>

#include "core/Component.h"
#include "core/StdCompat.h"
#include "core/World.h"

namespace eng {

// ---------------------------------------------------------------- Transform

Transform::Transform(SceneObject& owner) : owner_(owner) {
    // turnBits_ starts as the bits of +0, so the cache must already hold the cosine and sine of 0
    // or the first turn by +0 would read unset floats. The statics are worked out once for all
    // transforms.
    static const float cos0 = eng::cos(0.f), sin0 = eng::sin(0.f);
    turnCos_ = cos0;
    turnSin_ = sin0;
}

void Transform::turn(float radians, float& c, float& s) const {
    const uint32_t bits = bitCast<uint32_t>(radians);
    // Compared by bits, not by value: +0 and -0 count as different angles, and a NaN matches
    // itself instead of being worked out each time.
    if (bits != turnBits_) {
        turnBits_ = bits;
        turnCos_ = eng::cos(radians);
        turnSin_ = eng::sin(radians);
    }
    c = turnCos_;
    s = turnSin_;
}

// With localPosition (10, 0), scale 2 and a 90 degree turn, local (1, 0) scales to (2, 0), turns
// to (0, 2) and lands at (10, 2). The z offset is added unscaled.
Vec3 Transform::transformPoint(Vec3 l) const {
    // local -> world: scale, rotate about z, translate; then the parent's map.
    float c, s;
    turn(localEulerAngles.z * kDegToRad, c, s);
    float x = l.x * localScale.x, y = l.y * localScale.y;
    Vec3 p{localPosition.x + c * x - s * y, localPosition.y + s * x + c * y, localPosition.z + l.z};
    Transform* par = parent();
    return par ? par->transformPoint(p) : p;
}

void Transform::transformPointsXY(std::vector<Vec2>& points) const {
    struct Level {
        float c, s, scaleX, scaleY, x, y;
    };
    constexpr size_t kLevels = 32;
    Level levels[kLevels];
    size_t n = 0;
    // Levels are gathered from this transform outwards, the order in which transformPoint applies
    // them.
    for (const Transform* t = this; t; t = t->parent()) {
        // A chain of exactly 32 still takes the fast path. No point has been written yet when a
        // 33rd level turns up, so the fallback starts from the untouched local points.
        if (n == kLevels) {  // deeper than any scene goes: one point at a time
            for (Vec2& p : points) p = transformPoint({p.x, p.y, 0}).xy();
            return;
        }
        Level& l = levels[n++];
        t->turn(t->localEulerAngles.z * kDegToRad, l.c, l.s);
        l.scaleX = t->localScale.x;
        l.scaleY = t->localScale.y;
        l.x = t->localPosition.x;
        l.y = t->localPosition.y;
    }
    for (Vec2& p : points) {
        float px = p.x, py = p.y;
        for (size_t k = 0; k < n; ++k) {
            const Level& l = levels[k];
            float x = px * l.scaleX, y = py * l.scaleY;
            px = l.x + l.c * x - l.s * y;
            py = l.y + l.s * x + l.c * y;
        }
        p = {px, py};
    }
}

// Undoes transformPoint in reverse: the parents first, then the offset, the turn and the scale.
// For the transform that maps (1, 0) to (10, 2), the offset leaves (0, 2), the turn back (2, 0),
// the scale (1, 0). An axis of scale 0 has no inverse and gives 0.
Vec3 Transform::inverseTransformPoint(Vec3 w) const {
    Transform* par = parent();
    Vec3 p = par ? par->inverseTransformPoint(w) : w;
    float a = -localEulerAngles.z * kDegToRad, c = eng::cos(a), s = eng::sin(a);
    float dx = p.x - localPosition.x, dy = p.y - localPosition.y;
    float x = c * dx - s * dy, y = s * dx + c * dy;
    return {localScale.x != 0 ? x / localScale.x : 0, localScale.y != 0 ? y / localScale.y : 0, p.z - localPosition.z};
}

Vec3 Transform::position() const {
    Transform* par = parent();
    return par ? par->transformPoint(localPosition) : localPosition;
}

void Transform::setPosition(Vec3 w) {
    Transform* par = parent();
    localPosition = par ? par->inverseTransformPoint(w) : w;
}

// Angles are summed without wrapping: 270 under a parent at 180 gives 450.
Vec3 Transform::eulerAngles() const {
    Transform* par = parent();
    return par ? par->eulerAngles() + localEulerAngles : localEulerAngles;
}

void Transform::setEulerAngles(Vec3 w) {
    Transform* par = parent();
    localEulerAngles = par ? w - par->eulerAngles() : w;
}

Vec3 Transform::lossyScale() const {
    Transform* par = parent();
    if (!par) return localScale;
    Vec3 p = par->lossyScale();
    return {p.x * localScale.x, p.y * localScale.y, p.z * localScale.z};
}

// ---------------------------------------------------------------- SceneObject

SceneObject::SceneObject(World& world, std::string n) : world_(world), name_(std::move(n)) { world_.nameAdded(*this); }

// Left to themselves, members are destroyed in reverse order of declaration, components_ before
// children_; the explicit clears turn that round.
SceneObject::~SceneObject() {
    // Children first, then components, so that nothing outlives its owner.
    children_.clear();
    components_.clear();
    world_.nameRemoved(*this);
}

void SceneObject::setName(std::string n) {
    if (n == name_) return;
    // The index is told while name_ still holds the old name, and again once the new one is in
    // place.
    world_.nameRemoved(*this);
    name_ = std::move(n);
    world_.nameAdded(*this);
}

SceneObject* SceneObject::root() {
    SceneObject* g = this;
    while (g->parent_) g = g->parent_;
    return g;
}

SceneObject* SceneObject::find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& c : children_) {
        if (c->name_ != head || c->destroyPending()) continue;
        if (slash == std::string_view::npos) return c.get();
        // Siblings may share a name: for "arm/hand", an "arm" without a "hand" is passed over and
        // the next "arm" is tried.
        if (SceneObject* g = c->find(path.substr(slash + 1))) return g;
    }
    return nullptr;
}

void SceneObject::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // Descendants depend on this object only through activeInTree_, so if it is unchanged the
    // whole subtree can be skipped.
    if (now == activeInTree_) return;
    activeInTree_ = now;
    world_.activationChanged(*this, now);
    // Indexed, with the size read afresh each time, so the loop stays valid if children_ grows
    // during a notification.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(now);
}

void SceneObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    refreshActive(parent_ ? parent_->activeInTree_ : true);
}

void SceneObject::setParent(SceneObject* np, bool worldPositionStays) {
    if (np == parent_) return;
    for (SceneObject* g = np; g; g = g->parent_)
        if (g == this) programmerError("setParent: '" + name_ + "' cannot become a child of its own subtree");
    // World values are read through the old parent, so they must be taken before the detach.
    Vec3 wp = transform.position();
    Vec3 we = transform.eulerAngles();
    Vec3 ws = transform.lossyScale();
    std::unique_ptr<SceneObject> self = world_.detach(this);
    world_.attach(std::move(self), np);
    if (worldPositionStays) {
        transform.setPosition(wp);
        transform.setEulerAngles(we);
        Vec3 ps = np ? np->transform.lossyScale() : Vec3{1, 1, 1};
        // A world scale of 6 under a parent scale of 2 becomes a local 3. Where the parent's scale
        // is 0, the world scale is kept as the local one to avoid dividing by it.
        transform.localScale = {ps.x ? ws.x / ps.x : ws.x, ps.y ? ws.y / ps.y : ws.y, ps.z ? ws.z / ps.z : ws.z};
    }
    refreshActive(np ? np->activeInTree_ : true);
}

void SceneObject::keepAcrossLoads() {
    if (parent_) setParent(nullptr, true);  // only roots can be kept
    keep_ = true;
}

Component* SceneObject::addComponent(const TypeInfo& type) {
    if (type.unique)
        for (auto& c : components_)
            if (&c->type() == &type && !c->destroyPending())
                programmerError("'" + name_ + "' already has a " + type.name + " (one per object)");
    std::unique_ptr<Component> c = type.make();
    // Owner and type are set only after make() returns, so a component's constructor cannot use
    // them; both must be in place before registerComponent.
    c->owner_ = this;
    c->type_ = &type;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    world_.registerComponent(raw);
    return raw;
}

Component* SceneObject::getComponent(std::type_index t) const { return findComponentOn(const_cast<SceneObject*>(this), t); }

}  // namespace eng
