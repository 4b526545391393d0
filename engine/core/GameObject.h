// Scene objects: a name, a tag, an active flag, a transform, a parent and
// children, components, and the keep-across-loads mark.
// Objects are owned by their World (roots) or by their parent (children).
#pragma once
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "core/Math.h"
#include "core/Object.h"

namespace eng {

class Component;
class GameObject;
class World;
struct TypeInfo;

// Position, euler angles (degrees) and scale, local to the parent. The world
// transform is a 2D affine map in x-y (rotation about z) with z added along.
class Transform {
public:
    Vec3 localPosition;
    Vec3 localEulerAngles;
    Vec3 localScale{1, 1, 1};

    explicit Transform(GameObject& owner) : owner_(owner) {}
    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    Vec3 position() const;             // world
    void setPosition(Vec3 world);
    Vec3 eulerAngles() const;          // world (z summed along the chain)
    void setEulerAngles(Vec3 world);
    Vec3 lossyScale() const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

private:
    GameObject& owner_;
};

class GameObject final : public Object {
public:
    std::string name;
    std::string tag;
    Transform transform{*this};

    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& world() const { return world_; }
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    size_t childCount() const { return children_.size(); }
    // Child by name, or a path of names separated by '/'.
    GameObject* find(const std::string& path) const;
    GameObject* root();

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    // Re-parents this object; the world position stays put when asked.
    void setParent(GameObject* newParent, bool worldPositionStays = true);

    // Marks this root object to survive scene loads.
    void keepAcrossLoads();
    bool keptAcrossLoads() const { return keep_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* addComponent(const TypeInfo& type);
    Component* getComponent(std::type_index t) const;
    template <class T>
    T* addComponent();
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

    // Depth-first, this object first.
    template <class F>
    void forEach(F&& f, bool includeInactive = true) {
        if (!includeInactive && !activeInHierarchy_) return;
        f(*this);
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->forEach(f, includeInactive);
    }

private:
    friend class World;
    friend class Component;
    void refreshActive(bool parentActive);

    World& world_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool keep_ = false;
};

}  // namespace eng
