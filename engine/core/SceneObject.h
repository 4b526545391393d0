// Scene objects: a name, a tag, an active flag, a transform, a parent and
// children, components, and the keep-across-loads mark.
// Objects are owned by their World (roots) or by their parent (children).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "core/Math.h"
#include "core/Object.h"

namespace eng {

class Component;
class SceneObject;
class World;
struct TypeInfo;

// Position, euler angles (degrees) and scale, local to the parent. The world
// transform is a 2D affine map in x-y (rotation about z) with z added along.
class Transform {
public:
    Vec3 localPosition;
    Vec3 localEulerAngles;
    Vec3 localScale{1, 1, 1};

    explicit Transform(SceneObject& owner);
    SceneObject& sceneObject() const { return owner_; }
    Transform* parent() const;

    Vec3 position() const;             // world
    void setPosition(Vec3 world);
    Vec3 eulerAngles() const;          // world (z summed along the chain)
    void setEulerAngles(Vec3 world);
    Vec3 lossyScale() const;
    Vec3 transformPoint(Vec3 local) const;
    // The x and y of transformPoint for many points at once, in place: each
    // transform of the chain is read once, not once a point; the same sums in
    // the same order, so the very same values.
    void transformPointsXY(std::vector<Vec2>& points) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

private:
    // The cosine and sine of the last turn worked out (in radians, by its
    // bits): a still or slow object is mapped many times a frame.
    void turn(float radians, float& c, float& s) const;
    mutable uint32_t turnBits_ = 0;  // +0: its cosine and sine are set below
    mutable float turnCos_, turnSin_;

    SceneObject& owner_;
};

class SceneObject final : public Object {
public:
    std::string tag;
    Transform transform{*this};

    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    World& world() const { return world_; }
    const std::string& name() const { return name_; }
    // Renames the object; the world's name index follows.
    void setName(std::string name);
    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    SceneObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    size_t childCount() const { return children_.size(); }
    // Child by name, or a path of names separated by '/'.
    SceneObject* find(std::string_view path) const;
    SceneObject* root();

    bool activeSelf() const { return activeSelf_; }
    bool activeInTree() const { return activeInTree_; }
    void setActive(bool on);

    // Re-parents this object; the world position stays put when asked.
    void setParent(SceneObject* newParent, bool worldPositionStays = true);

    // Marks this root object to survive scene loads.
    void keepAcrossLoads();
    bool keptAcrossLoads() const { return keep_; }

    // Marks this object as left out for good (a variant the game did not
    // choose): it and what is under it stay inactive, and their art is not
    // made ahead (drawn all the same, it would be made when drawn).
    void leaveOut() { leftOut_ = true; }
    // This object or one above it is left out.
    bool leftOut() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (o->leftOut_) return true;
        return false;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* addComponent(const TypeInfo& type);
    Component* getComponent(std::type_index t) const;
    template <class T>
    T* addComponent();
    template <class T>
    T* getComponent() const;
    template <class T>
    T* findInTree(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findAllInTree(bool includeInactive = false) const;
    // f(T&) for each of them, in the same order, without making a list.
    template <class T, class F>
    void forEachInTree(F&& f, bool includeInactive = false) const;

    // Depth-first, this object first.
    template <class F>
    void forEach(F&& f, bool includeInactive = true) {
        if (!includeInactive && !activeInTree_) return;
        f(*this);
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->forEach(f, includeInactive);
    }

private:
    friend class World;
    friend class Component;
    void refreshActive(bool parentActive);

    World& world_;
    std::string name_;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInTree_ = true;
    bool keep_ = false;
    bool leftOut_ = false;
};

// Inline: every walk up an object's chain asks it.
inline Transform* Transform::parent() const {
    SceneObject* p = owner_.parent();
    return p ? &p->transform : nullptr;
}

}  // namespace eng
