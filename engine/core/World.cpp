// Object ownership, lifecycle calls and deferred destroys.
#include "core/World.h"

#include <algorithm>

namespace eng {

// The counter is shared by all worlds, so a component type has the same slot number in each of
// them. A world's `caches_` can therefore hold empty slots for types that were asked for
// elsewhere, which is why all() checks the slot for null.
size_t World::nextCacheSlot() {
    static size_t next = 0;
    return next++;
}

namespace {
uint64_t nextSwitches = 0;  // shared by every world: the engine's thread alone makes and changes them
}

void World::switched() { switches_ = ++nextSwitches; }

World::World() { switched(); }

World::~World() {
    // The scheduler is emptied before the objects go. The loop looks at `roots_` afresh each turn,
    // because handlers run by destroyNow() may add or remove roots.
    scheduler_.clear();
    while (!roots_.empty()) destroyNow(roots_.back().get());
}

SceneObject* World::createObject(const std::string& name, SceneObject* parent) {
    auto go = std::make_unique<SceneObject>(*this, name);
    SceneObject* raw = go.get();
    attach(std::move(go), parent);
    raw->activeInTree_ = parent ? parent->activeInTree() : true;
    return raw;
}

void World::attach(std::unique_ptr<SceneObject> go, SceneObject* parent) {
    go->parent_ = parent;
    if (parent) parent->children_.push_back(std::move(go));
    else roots_.push_back(std::move(go));
}

// Hands the ownership to the caller: dropping the result deletes the object, and destroyNow()
// relies on that.
std::unique_ptr<SceneObject> World::detach(SceneObject* go) {
    auto& list = go->parent_ ? go->parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == go; });
    if (it == list.end()) programmerError("detach: '" + go->name() + "' is not in its parent's list");
    std::unique_ptr<SceneObject> owned = std::move(*it);
    list.erase(it);
    go->parent_ = nullptr;
    return owned;
}

// ---------------------------------------------------------------- lifecycle

void World::noteCame(Component* c) {
    // A full journal is emptied, and `firstChange_` moves up to the change about to be noted. With
    // 1024 changes noted, the next one gets number 1024 at place 0: a type list that had seen 1000
    // is rebuilt from `components_`, while one that had seen 1024 replays from place 0.
    if (changes_.size() >= kMaxChanges) {
        firstChange_ = changeCount_;
        changes_.clear();
    }
    changes_.push_back({c, c->id(), true});
    ++changeCount_;
}

void World::noteWent(Component* c) {
    if (changes_.size() >= kMaxChanges) {
        firstChange_ = changeCount_;
        changes_.clear();
    }
    // No id is needed here: catchUp() finds a component that went by comparing its address.
    changes_.push_back({c, Id{}, false});
    ++changeCount_;
}

void World::registerComponent(Component* c) {
    components_.push_back(c);
    noteCame(c);
    const TypeInfo* type = c->typeIfKnown();
    // A component whose type is not known yet goes on both lists, since it may turn out to have a
    // start() or an update().
    if (!type || type->starts || type->updates) unstarted_.push_back(c);
    if (!type || type->updates) updaters_.push_back(c);
    ++version_;
    switched();
    if (!c->owner_->activeInTree()) return;  // wakes at first activation
    if (batch_ > 0) batchWaiting_.push_back(c);
    else wake(*c);
}

// Each flag is set before its handler runs, so a nested wake() does not repeat the call. The
// second test reads everything again because awake() may have disabled the component, switched its
// object off or destroyed it.
void World::wake(Component& c) {
    if (c.destroyPending()) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        switched();  // it may start now
        c.awake();
    }
    if (c.enabled_ && !c.enabledCalled_ && c.owner_->activeInTree() && !c.destroyPending()) {
        c.enabledCalled_ = true;
        c.onEnable();
    }
}

// With nested batches only the outermost close wakes anything. The list is taken away and held as
// handles, since one awake() may remove a component still waiting. A component listed twice is
// harmless: the flags in wake() make the second turn do nothing.
void World::endBatch() {
    if (--batch_ > 0) return;
    std::vector<Component*> waiting;
    waiting.swap(batchWaiting_);
    std::vector<Handle<Component>> handles(waiting.begin(), waiting.end());
    for (auto& h : handles)
        if (Component* c = h.get(); c && c->owner_->activeInTree()) wake(*c);
}

void World::abandonBatch() {
    if (--batch_ > 0) return;
    batchWaiting_.clear();
}

void World::activationChanged(SceneObject& go, bool nowActive) {
    switched();
    // Handles are taken first because the handlers below may add components to this object or
    // remove them.
    std::vector<Handle<Component>> comps;
    for (auto& c : go.components_) comps.emplace_back(c.get());
    for (auto& h : comps) {
        Component* c = h.get();
        if (!c || c->destroyPending()) continue;
        if (nowActive) {
            // An open batch holds back only the first awake(); a component that has already had it
            // is enabled at once.
            if (batch_ > 0 && !c->awoken_) batchWaiting_.push_back(c);
            else wake(*c);
        } else {
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->onDisable();
            }
        }
    }
    if (!nowActive) scheduler_.stopRoutinesOf(go);
}

void World::componentEnabledChanged(Component& c) {
    switched();
    // On an inactive object nothing is called now: activationChanged() looks at `enabled_` when
    // the object comes on.
    if (!c.owner_->activeInTree() || c.destroyPending()) return;
    if (c.enabled_) wake(c);
    else if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
}

void World::runStarts() {
    // A pass that found every component that could start, with no switch
    // changed meanwhile, leaves none to start until something is switched,
    // woken or added.
    if (startsSeenAt_ == switches_) return;
    const uint64_t switchesBefore = switches_;
    // The count is fixed here, so components added by a start() wait for the next pass. Places are
    // used rather than iterators because such an addition may move the list's storage.
    size_t n = unstarted_.size();
    bool someStarted = false;
    for (size_t i = 0; i < n && i < unstarted_.size(); ++i) {
        Component* c = unstarted_[i];
        if (!c || c->started_ || !c->awoken_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        someStarted = true;
        c->start();
    }
    if (someStarted)
        unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(), [](Component* c) { return c && c->started_; }),
                         unstarted_.end());
    // If a start() switched something, say from 41 to 42, a component passed over earlier may now
    // be ready. ~0 matches no switch number in use, so the next pass looks again.
    startsSeenAt_ = switches_ == switchesBefore ? switches_ : ~0ull;
}

void World::runUpdates() {
    size_t n = updaters_.size();
    for (size_t i = 0; i < n && i < updaters_.size(); ++i) {
        Component* c = updaters_[i];
        if (!c || !c->started_ || !c->isActiveAndEnabled()) continue;
        c->update();
    }
}

// Places are set to null, not erased, so that runStarts() and runUpdates() keep their position if
// this happens under them. It reads `unlisting_` through the pointers, so it must run before the
// marked components are deleted.
void World::unlist() {
    auto clear = [](std::vector<Component*>& list) {
        for (Component*& c : list)
            if (c && c->unlisting_) c = nullptr;
    };
    clear(components_);
    clear(unstarted_);
    clear(updaters_);
    compactNeeded_ = true;
    ++version_;
    switched();
}

// ---------------------------------------------------------------- destroy

void World::markPending(SceneObject& go) {
    // A component destroyed on its own earlier is already marked, and is not noted as gone a
    // second time.
    go.forEach([this](SceneObject& g) {
        g.destroyPending_ = true;
        for (auto& c : g.components_)
            if (!c->destroyPending_) {
                c->destroyPending_ = true;
                noteWent(c.get());
            }
    });
    ++version_;  // before any onDestroy() can ask
    switched();
}

void World::destroy(Object* o) {
    if (!o || o->destroyPending()) return;
    if (auto* go = dynamic_cast<SceneObject*>(o)) {
        // onDisable now, so that nothing of it runs again this frame.
        go->forEach([&](SceneObject& g) {
            for (auto& c : g.components_)
                if (c->enabledCalled_ && !c->destroyPending()) {
                    c->enabledCalled_ = false;
                    c->onDisable();
                }
        });
        markPending(*go);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->onDisable();
        }
        // Asked again because onDisable() may have destroyed this same component, which notes it
        // already.
        if (!c->destroyPending_) noteWent(c);
        c->destroyPending_ = true;
    }
    ++version_;
    switched();
    // The id is queued, not the pointer: if a parent is deleted first, the child's id finds
    // nothing in flushDestroyed() and is passed over.
    destroyQueue_.push_back(o->id());
}

// A component that never had awake() gets no onDestroy(). Clearing `awoken_` first keeps a second
// pass over it from calling it again.
void World::callDestroy(SceneObject& go) {
    go.forEach([](SceneObject& g) {
        for (auto& c : g.components_)
            if (c->awoken_) {
                c->awoken_ = false;
                c->onDestroy();
            }
    });
}

// The order matters: the whole subtree is disabled, then marked, then told onDestroy(), and only
// then unlisted and deleted, so handlers can still reach the other objects of the subtree. After a
// deferred destroy() the first step finds `enabledCalled_` already cleared.
void World::destroyNow(SceneObject* go) {
    go->forEach([](SceneObject& g) {
        for (auto& c : g.components_)
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->onDisable();
            }
    });
    markPending(*go);
    callDestroy(*go);
    go->forEach([&](SceneObject& g) {
        for (auto& c : g.components_) c->unlisting_ = true;
    });
    unlist();
    detach(go).reset();
}

void World::flushDestroyed() {
    // An onDestroy() may queue further destroys; they land in the emptied queue and are handled by
    // another round of this same call.
    while (!destroyQueue_.empty()) {
        std::vector<Id> queue;
        queue.swap(destroyQueue_);
        for (Id id : queue) {
            Object* o = ObjectTable::get().find(id);
            if (!o) continue;  // already gone with its parent
            if (auto* go = dynamic_cast<SceneObject*>(o)) {
                destroyNow(go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                if (c->awoken_) {
                    c->awoken_ = false;
                    c->onDestroy();
                }
                c->unlisting_ = true;
                unlist();
                auto& list = c->owner_->components_;
                list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }), list.end());
            }
        }
    }
    if (compactNeeded_) compact();
}

// Closes the gaps left by unlist() while keeping creation order. It shifts places, so it waits
// until the queue has been worked through.
void World::compact() {
    for (auto* list : {&components_, &unstarted_, &updaters_})
        list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
    compactNeeded_ = false;
}

void World::destroy(Object* o, float delay) {
    if (!o || o->destroyPending()) return;
    double due = time_ + (delay > 0 ? delay : 0);
    // The new entry goes after those with the same due time: with 1, 2 and 2 waiting, another 2
    // lands last. A negative delay counts as zero.
    auto at = std::upper_bound(timedDestroys_.begin(), timedDestroys_.end(), due,
                               [](double d, const TimedDestroy& t) { return d < t.due; });
    timedDestroys_.insert(at, {due, o->id()});
}

void World::runTimers() {
    scheduler_.run(time_, version_);
    // Counted after the scheduler has run, so a destroy with no delay requested by a routine there
    // is carried out in this same call.
    size_t n = 0;
    while (n < timedDestroys_.size() && timedDestroys_[n].due <= time_ + 1e-9) ++n;
    if (n == 0) return;
    std::vector<TimedDestroy> due(timedDestroys_.begin(), timedDestroys_.begin() + long(n));
    // The due entries leave the list before any destroy(), because an onDisable() may insert new
    // timed destroys into it.
    timedDestroys_.erase(timedDestroys_.begin(), timedDestroys_.begin() + long(n));
    for (const TimedDestroy& t : due) destroy(ObjectTable::get().find(t.target));
}

void World::unloadScene() {
    // The roots are gathered first, since destroyNow() takes them out of `roots_`.
    std::vector<SceneObject*> doomed;
    for (auto& r : roots_)
        if (!r->keptAcrossLoads()) doomed.push_back(r.get());
    for (SceneObject* g : doomed) destroyNow(g);
    flushDestroyed();
}

// ---------------------------------------------------------------- names

void World::nameAdded(SceneObject& go) { names_.try_emplace(go.name()).first->second.push_back(&go); }

// Looks under the object's present name, so it must be called before a rename takes effect.
// Filling the gap with the last entry loses the order, which is why find() compares places in the
// tree.
void World::nameRemoved(SceneObject& go) {
    auto it = names_.find(go.name());
    if (it == names_.end()) return;
    auto& list = it->second;
    auto at = std::find(list.begin(), list.end(), &go);
    if (at == list.end()) return;
    *at = list.back();
    list.pop_back();
    if (list.empty()) names_.erase(it);
}

// Brings both objects to the same depth, then climbs in step until they are siblings, whose order
// in the list decides. With depths 3 and 1, `a` first climbs two levels; meeting `b` there means
// `b` holds `a`, and the answer is false.
bool World::walksBefore(const SceneObject* a, const SceneObject* b) const {
    auto depth = [](const SceneObject* g) {
        int d = 0;
        for (; g->parent_; g = g->parent_) ++d;
        return d;
    };
    int da = depth(a), db = depth(b);
    const SceneObject* x = a;
    const SceneObject* y = b;
    for (; da > db; --da) x = x->parent_;
    for (; db > da; --db) y = y->parent_;
    if (x == y) return x == a;  // one holds the other: the holder comes first
    // Two different roots also end here, as both have a null parent; `roots_` is then the list to
    // search.
    while (x->parent_ != y->parent_) {
        x = x->parent_;
        y = y->parent_;
    }
    for (auto& s : x->parent_ ? x->parent_->children_ : roots_) {
        if (s.get() == x) return true;
        if (s.get() == y) return false;
    }
    return false;
}

SceneObject* World::find(std::string_view name, bool includeInactive) const {
    auto it = names_.find(name);
    if (it == names_.end()) return nullptr;
    SceneObject* found = nullptr;
    for (SceneObject* g : it->second) {
        if (g->destroyPending() || (!includeInactive && !g->activeInTree())) continue;
        if (!found || walksBefore(g, found)) found = g;
    }
    return found;
}

// Only the first object with the head name is tried: if two are called Door and the first has no
// Handle, "Door/Handle" gives null. `includeInactive` governs the head alone.
SceneObject* World::findNamed(std::string_view nameOrPath, bool includeInactive) const {
    size_t slash = nameOrPath.find('/');
    SceneObject* g = find(nameOrPath.substr(0, slash), includeInactive);
    if (g && slash != std::string_view::npos) g = g->find(nameOrPath.substr(slash + 1));
    return g;
}

SceneObject* World::findByPath(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name() != head || r->destroyPending()) continue;
        if (slash == std::string_view::npos) return r.get();
        // Unlike findNamed(), goes on to the next root of the same name when the rest of the path
        // is not found below this one.
        if (SceneObject* g = r->find(path.substr(slash + 1))) return g;
    }
    return nullptr;
}

const WorldServices& World::services() const {
    if (!services_) programmerError("this world was made without the engine's services; make it through an Engine");
    return *services_;
}

}  // namespace eng
