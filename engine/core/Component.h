// The base of every component: its owner, the enabled flag, the lifecycle hooks
// the World calls, and the owner-bound services (delayed calls by name, routines).
//
// Call order within a frame (World::step):
//   1. start()     for components that have not started, in creation order
//   2. input       UI presses/clicks, then pointer down / drag / up over colliders,
//                  then each event to the pointer's listeners (onPointer)
//   3. main-thread queue (events posted from other threads)
//   4. fixed steps (0.02 s): trigger enter / stay / exit
//   5. update()    in creation order
//   6. delayed calls and routine wake-ups, in due-time order, then routines
//      whose condition holds, then timed removals
//   7. tweens, then their completion actions (and routines awaiting them)
//   8. animators and their events (and routines awaiting them), then particles
//      and trails
//   9. end of frame: deferred destroys (onDestroy), then a requested scene load
//  10. draw
// While a question holds the scene (Engine::hold), steps 4 to 8 are left out,
// the clock stands still and only the holder's update() runs at step 5.
// awake() runs when a component is created on an active object (for a loaded
// scene or template: after every field of the whole file is set), or at its
// object's first activation; onEnable() follows it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "core/SceneObject.h"
#include "core/Reflect.h"

namespace eng {

class Collider;
class Routine;
struct PointerEvent;

class Component : public Object {
public:
    ~Component() override;
    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform; }
    World& world() const { return owner_->world(); }
    const TypeInfo& type() const { return *type_; }
    // Null for a component made outside the type registry.
    const TypeInfo* typeIfKnown() const { return type_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const { return enabled_ && owner_->activeInTree() && !destroyPending(); }

    // Runs the named method of this component after `delay` seconds.
    void invoke(const std::string& method, float delay);
    void cancelInvoke();
    // Starts a routine owned by this component: it ends with the component or
    // when the object is deactivated.
    void startRoutine(Routine&& r);
    void stopAllRoutines();

    // Lifecycle hooks.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Pointer over this object's 3D box collider.
    virtual void onPointerDown() {}
    virtual void onPointerDrag() {}
    virtual void onPointerUp() {}
    // Every finger's press, move and release anywhere on the screen, while
    // this component listens (Input::listen).
    virtual void onPointer(const PointerEvent&) {}
    // 3D trigger contacts (stay once per fixed step) and their 2D twins.
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    // Animation events without a matching by-name method arrive here.
    virtual void onAnimationEvent(const std::string&) {}

    // How much larger than its object's scale now this component may draw it
    // (a pulse that scales the object frame by frame): the object's art is
    // made ahead at that size when the scene loads. 1: never larger.
    virtual float drawnGrowth() const { return 1; }

protected:
    Component() = default;

private:
    friend class SceneObject;
    friend class World;
    SceneObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;
    bool unlisting_ = false;  // leaving the world's lists
};

// The component as a T (a T or a subclass of it), or null. Asked with
// dynamic_cast once per concrete type and then answered from a small table per
// T: lookups by type run every frame, for every object they pass.
template <class T>
T* componentAs(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        const TypeInfo* type = c->typeIfKnown();
        if (!type) return dynamic_cast<T*>(c);
        constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN, kNot = PTRDIFF_MIN + 1;
        static std::vector<std::ptrdiff_t> offsets;  // by type serial: kUnknown, kNot, or the pointer's shift
        if (type->serial >= offsets.size()) offsets.resize(type->serial + 1, kUnknown);
        std::ptrdiff_t& shift = offsets[type->serial];
        if (shift == kUnknown) {
            T* t = dynamic_cast<T*>(c);
            shift = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNot;
        }
        return shift == kNot ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + shift);
    }
}

template <class T>
T* SceneObject::addComponent() {
    extern const TypeInfo& typeInfoFor(std::type_index);
    return static_cast<T*>(addComponent(typeInfoFor(typeid(T))));
}
template <class T>
T* SceneObject::getComponent() const {
    for (auto& c : components_)
        if (auto* t = componentAs<T>(c.get()); t && !c->destroyPending()) return t;
    return nullptr;
}
template <class T>
T* componentOfType(SceneObject* go) {
    return go ? go->getComponent<T>() : nullptr;
}
template <class T>
T* SceneObject::findInTree(bool includeInactive) const {
    if (!includeInactive && !activeInTree_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (auto& ch : children_)
        if (T* t = ch->findInTree<T>(includeInactive)) return t;
    return nullptr;
}
template <class T, class F>
void SceneObject::forEachInTree(F&& f, bool includeInactive) const {
    const_cast<SceneObject*>(this)->forEach(
        [&](SceneObject& g) {
            for (auto& c : g.components_)
                if (auto* t = componentAs<T>(c.get()); t && !c->destroyPending()) f(*t);
        },
        includeInactive);
}

template <class T>
std::vector<T*> SceneObject::findAllInTree(bool includeInactive) const {
    std::vector<T*> out;
    forEachInTree<T>([&](T& t) { out.push_back(&t); }, includeInactive);
    return out;
}

}  // namespace eng
