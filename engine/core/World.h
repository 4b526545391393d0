// The World owns every scene object, runs their lifecycle and the deferred
// destroy queue, and keeps the timeline of delayed calls and routines.
// Engine-wide services (input, tweens, physics, drawing) live in Engine and
// drive the frame; the World holds what belongs to the objects themselves.
#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/Component.h"
#include "core/SceneObject.h"
#include "core/Scheduler.h"
#include "core/WorldServices.h"

namespace eng {

class World {
public:
    World();
    ~World();

    SceneObject* createObject(const std::string& name, SceneObject* parent = nullptr);
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }

    // Deferred to the end of the frame: the rest of the current handler still
    // runs, but the target (and, for an object, its subtree) gets no more calls.
    void destroy(Object* o);
    // The same, `delay` seconds from now, with that frame's timers; nothing
    // happens if the target is gone by then.
    void destroy(Object* o, float delay);
    void destroyNow(SceneObject* go);  // used when a scene is unloaded
    void flushDestroyed();

    // First active object with this exact name (pending destroys excluded):
    // when several share it, the first of a depth-first walk (roots in order,
    // each object before its children, children in order). Answered from the
    // name index, without walking the tree.
    SceneObject* find(std::string_view name, bool includeInactive = false) const;
    // "Name" anywhere, or "Name/Child/..." below the first object called Name.
    SceneObject* findNamed(std::string_view nameOrPath, bool includeInactive = false) const;
    SceneObject* findByPath(std::string_view path) const;  // "Root/Child/Grandchild"

    // While a batch is open, components created on active objects wait; closing
    // it wakes them in creation order (a loaded file wakes once all its fields
    // are set, so references inside it are resolved before awake()).
    void beginBatch() { ++batch_; }
    void endBatch();
    // Closes a batch whose file turned out bad: nothing of it wakes, so no
    // component of a half-read file speaks before the file's one message.
    void abandonBatch();

    // The per-frame phases owned by the World.
    void runStarts();
    void runUpdates();
    void runTimers();

    // The services its components use, handed by whoever made the world; a
    // component that needs one it was not handed is a programmer's error.
    void setServices(const WorldServices* services) { services_ = services; }
    const WorldServices& services() const;

    Scheduler& scheduler() { return scheduler_; }
    double time() const { return time_; }
    float deltaTime() const { return dt_; }
    void advanceTime(float dt) { dt_ = dt; time_ += dt; }

    // Live components of a type (and its subclasses), in creation order. The list
    // catches up with the components that came or went since it was last asked
    // for, when it is asked for: copy it before calling handlers that may create
    // or destroy components and then ask for it again.
    template <class T>
    [[gnu::always_inline]] const std::vector<T*>& all();
    const std::vector<Component*>& components() const { return components_; }
    // Changes whenever a component comes or goes (the lists above are rebuilt then).
    uint64_t componentsVersion() const { return version_; }
    // Changes whenever componentsVersion() does and whenever an object is
    // switched on or off (in the tree) or a component enabled or disabled:
    // what isActiveAndEnabled() answers for any component stands while it
    // stands. Numbered across all worlds, so a world made later never
    // repeats a number an earlier one gave.
    uint64_t switchesVersion() const { return switches_; }

    // Destroys every root not marked to survive loads.
    void unloadScene();
    // Calls f for every object, depth-first, roots in order.
    template <class F>
    void forEachObject(F&& f) {
        for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->forEach(f);
    }

    // Internal hooks for SceneObject and Component.
    void attach(std::unique_ptr<SceneObject> go, SceneObject* parent);
    std::unique_ptr<SceneObject> detach(SceneObject* go);
    void registerComponent(Component* c);
    void activationChanged(SceneObject& go, bool nowActive);
    void componentEnabledChanged(Component& c);
    void wake(Component& c);
    void nameAdded(SceneObject& go);
    void nameRemoved(SceneObject& go);

private:
    // Whether `a` comes before `b` in a depth-first walk of the objects.
    bool walksBefore(const SceneObject* a, const SceneObject* b) const;
    void markPending(SceneObject& go);
    void callDestroy(SceneObject& go);
    void compact();

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Every living object under its name (in no set order). Declared before
    // the roots, so that it outlives the objects that leave it.
    std::unordered_map<std::string, std::vector<SceneObject*>, NameHash, std::equal_to<>> names_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Component*> components_;  // creation order; nulls compacted
    // The same order, only those whose type has a start() or an update() and
    // that have not started yet; and those whose type has an update().
    std::vector<Component*> unstarted_, updaters_;
    // Clears the places of the components marked `unlisting_` in the lists above.
    void unlist();
    std::vector<Id> destroyQueue_;
    std::vector<Component*> batchWaiting_;
    int batch_ = 0;
    Scheduler scheduler_;
    struct TimedDestroy {
        double due;
        Id target;
    };
    std::vector<TimedDestroy> timedDestroys_;  // in due order, ties in request order
    double time_ = 0;
    float dt_ = 0;
    uint64_t version_ = 0;  // bumped when the component set changes
    uint64_t switches_ = 0;  // see switchesVersion()
    uint64_t startsSeenAt_ = ~0ull;  // the switches of the last pass of runStarts() that left none to start
    void switched();
    // The comings and goings of components, in order, for the type lists to
    // catch up with: a component that came (its id tells whether it is still
    // there) or one that went (never read through: it may be gone).
    struct Change {
        Component* component;
        Id id;
        bool came;
    };
    static constexpr size_t kMaxChanges = 1024;  // then the journal starts again
    void noteCame(Component* c);
    void noteWent(Component* c);
    std::vector<Change> changes_;
    uint64_t firstChange_ = 0;  // the number of changes_[0] among all changes
    uint64_t changeCount_ = 0;  // changes ever noted
    struct CacheBase {
        virtual ~CacheBase() = default;
        uint64_t seen = ~0ull;  // changes taken in; ~0: never built
    };
    template <class T>
    struct CacheOf : CacheBase {
        std::vector<T*> items;
        std::vector<Component*> bases;  // the same, as components
    };
    // One slot per component type asked for, numbered on first use: no hash
    // or type-name compare per call.
    static size_t nextCacheSlot();
    template <class T>
    static size_t cacheSlot() {
        static const size_t slot = nextCacheSlot();
        return slot;
    }
    std::vector<std::unique_ptr<CacheBase>> caches_;
    template <class T>
    [[gnu::noinline]] const std::vector<T*>& catchUp(size_t index);
    bool compactNeeded_ = false;
    const WorldServices* services_ = nullptr;
};

// getComponent<T>() of one object, asked again only when the object asked
// about or the world's components changed since: for a lookup made every frame.
template <class T>
class KeptComponent {
public:
    T* of(const SceneObject* on) {
        if (!on) return nullptr;
        const World* world = &on->world();
        const uint64_t version = world->componentsVersion();
        if (on != on_ || world != world_ || version != version_) {
            on_ = on;
            world_ = world;
            version_ = version;
            found_ = on->getComponent<T>();
        }
        return found_;
    }

private:
    const SceneObject* on_ = nullptr;  // compared, never read through
    const World* world_ = nullptr;
    uint64_t version_ = 0;
    T* found_ = nullptr;
};

template <class T>
inline const std::vector<T*>& World::all() {
    // Asked for every frame, mostly with nothing changed since: that answer
    // stays a few instructions, inline; catching up is out of line.
    const size_t index = cacheSlot<T>();
    if (index < caches_.size())
        if (CacheBase* slot = caches_[index].get(); slot && slot->seen == changeCount_)
            return static_cast<CacheOf<T>*>(slot)->items;
    return catchUp<T>(index);
}

template <class T>
const std::vector<T*>& World::catchUp(size_t index) {
    if (index >= caches_.size()) caches_.resize(index + 1);
    auto& slot = caches_[index];
    if (!slot) slot = std::make_unique<CacheOf<T>>();
    auto& c = static_cast<CacheOf<T>&>(*slot);
    if (c.seen == ~0ull || c.seen < firstChange_) {
        // Never built, or further behind than the journal goes: from scratch.
        c.items.clear();
        c.bases.clear();
        for (Component* comp : components_)
            if (comp && !comp->destroyPending())
                if (T* t = componentAs<T>(comp)) {
                    c.items.push_back(t);
                    c.bases.push_back(comp);
                }
    } else {
        for (size_t k = size_t(c.seen - firstChange_); k < changes_.size(); ++k) {
            const Change& ch = changes_[k];
            if (ch.came) {
                if (!ObjectTable::get().find(ch.id) || ch.component->destroyPending()) continue;  // gone since
                if (T* t = componentAs<T>(ch.component)) {
                    c.items.push_back(t);
                    c.bases.push_back(ch.component);
                }
            } else {
                auto at = std::find(c.bases.begin(), c.bases.end(), ch.component);
                if (at == c.bases.end()) continue;
                c.items.erase(c.items.begin() + (at - c.bases.begin()));
                c.bases.erase(at);
            }
        }
    }
    c.seen = changeCount_;
    return c.items;
}

}  // namespace eng
