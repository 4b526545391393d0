// Timeline of delayed calls and routine wake-ups.
#include "core/Scheduler.h"

#include <algorithm>

#include "core/Component.h"

namespace eng {

Scheduler*& Scheduler::current() {
    static Scheduler* s = nullptr;
    return s;
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    Scheduler* s = Scheduler::current();
    h.promise().wakeAt = (s ? s->now() : 0) + (seconds > 0 ? seconds : 0);
}

Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
    for (auto& e : entries_)
        if (e.routine) e.routine.destroy();
    entries_.clear();
}

void Scheduler::push(Entry e) {
    e.seq = seq_++;
    auto it = std::upper_bound(entries_.begin(), entries_.end(), e, [](const Entry& a, const Entry& b) {
        return a.due < b.due || (a.due == b.due && a.seq < b.seq);
    });
    entries_.insert(it, e);
}

void Scheduler::callLater(Component& owner, const MethodInfo& m, double due) {
    push(Entry{due, 0, Handle<Component>(&owner), &m, {}});
}

void Scheduler::cancelCalls(const Component& owner) {
    std::erase_if(entries_, [&](const Entry& e) { return e.method && e.owner.id() == owner.id(); });
}

void Scheduler::start(Component& owner, Routine&& r, double now) {
    Routine::Handle h = r.release();
    if (!h) return;
    double saved = now_;
    now_ = now;
    h.resume();
    now_ = saved;
    if (h.done()) { h.destroy(); return; }
    push(Entry{h.promise().wakeAt, 0, Handle<Component>(&owner), nullptr, h});
}

void Scheduler::stopRoutines(const Component& owner) {
    std::erase_if(entries_, [&](Entry& e) {
        if (!e.routine || e.owner.id() != owner.id()) return false;
        e.routine.destroy();
        return true;
    });
}

void Scheduler::stopRoutinesOf(const SceneObject& go) {
    std::erase_if(entries_, [&](Entry& e) {
        if (!e.routine) return false;
        Component* c = e.owner.get();
        if (c && &c->sceneObject() != &go) return false;
        e.routine.destroy();
        return true;
    });
}

void Scheduler::resume(Entry e) {
    Component* owner = e.owner.get();
    bool alive = owner && !owner->destroyPending() && owner->sceneObject().activeInTree();
    if (e.method) {
        if (alive) e.method->call(*owner);
        return;
    }
    if (!alive) { e.routine.destroy(); return; }
    e.routine.resume();
    if (e.routine.done()) { e.routine.destroy(); return; }
    e.due = e.routine.promise().wakeAt;
    push(e);
}

void Scheduler::run(double now) {
    now_ = now;
    const uint64_t passStart = seq_;
    while (!entries_.empty()) {
        Entry e = entries_.front();
        // Entries queued during this pass wait for the next one, so a routine
        // that waits 0 s in a loop cannot spin a frame forever.
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const Entry& x) { return x.due <= now && x.seq < passStart; });
        if (it == entries_.end()) break;
        e = *it;
        entries_.erase(it);
        resume(e);
    }
}

}  // namespace eng
