// The timeline of delayed calls and routine wake-ups, and the parked routines.
#include "core/Scheduler.h"

#include <algorithm>

#include "core/Component.h"
#include "core/World.h"

namespace eng {

// ---------------------------------------------------------------- awaitables

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    // A fresh token for each wait makes any timeline entry or waker left from an earlier wait
    // stale, since its stored token no longer matches.
    ++p.token;
    p.wait = Routine::Wait::Time;
    // A negative wait counts as zero. With now() at 10, waiting 2.5 s gives 12.5 and waiting -1 s
    // gives 10. settle() queues the entry once the routine has suspended.
    p.wakeAt = (p.scheduler ? p.scheduler->now() : 0) + (seconds > 0 ? seconds : 0);
}

// The waker carries an id and token instead of the coroutine handle, so calling it after the
// routine has ended finds no slot and does nothing. It also holds a plain pointer to the
// scheduler, which must still exist when it is called.
Routine::Waker Routine::waitForSignal(Handle h) {
    auto& p = h.promise();
    ++p.token;
    p.wait = Wait::Signal;
    return Waker{p.scheduler, p.id, p.token};
}

Component* Routine::ownerOf(Handle h) { return h.promise().owner.get(); }

// The part runs on the awaiting routine's scheduler, for its owner; when it
// ends, settle() wakes the awaiting one there and then. A part that ends before
// its first wait lets the awaiting routine go straight on.
bool Routine::Part::await_suspend(Handle awaiting) {
    auto& p = awaiting.promise();
    Component* owner = p.owner.get();
    Routine part(std::exchange(h, {}));
    if (!p.scheduler || !owner) return false;
    Waker then = waitForSignal(awaiting);
    part.h_.promise().then = then;
    return p.scheduler->start(*owner, std::move(part), owner->world().time());
}

void Routine::Waker::operator()() const {
    if (scheduler) scheduler->wake(id, token);
}

// ---------------------------------------------------------------- bookkeeping

Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
    // Frames are destroyed where they are suspended, without being resumed. No routine may be
    // running at this point, because destroying a coroutine that is not suspended is undefined.
    for (auto& s : routines_)
        if (s.h) s.h.destroy();
    routines_.clear();
    entries_.clear();
}

void Scheduler::push(Entry e) {
    // Overwrites whatever the caller put in seq. The number breaks ties between equal due times
    // and tells run() which entries were queued before its pass.
    e.seq = seq_++;
    auto it = std::upper_bound(entries_.begin(), entries_.end(), e, [](const Entry& a, const Entry& b) {
        return a.due < b.due || (a.due == b.due && a.seq < b.seq);
    });
    entries_.insert(it, e);
}

Scheduler::Slot* Scheduler::slot(uint64_t id) {
    // The returned pointer holds only until routines_ next grows or shrinks, so callers look the
    // slot up again after running foreign code.
    for (auto& s : routines_)
        if (s.id == id) return &s;
    return nullptr;
}

bool Scheduler::ownerLive(const Handle<Component>& owner) const {
    Component* c = owner.get();
    return c && !c->destroyPending() && c->sceneObject().activeInTree();
}

// ---------------------------------------------------------------- delayed calls

void Scheduler::callLater(Component& owner, const MethodInfo& m, double due) {
    // A non-null method marks the entry as a delayed call; its routine and token stay 0 and are
    // not read.
    push(Entry{due, 0, Handle<Component>(&owner), &m, 0, 0});
}

void Scheduler::cancelCalls(const Component& owner) {
    // The method test spares the timed wake-ups of the owner's routines, which share this list.
    std::erase_if(entries_, [&](const Entry& e) { return e.method && e.owner.id() == owner.id(); });
}

// ---------------------------------------------------------------- routines

bool Scheduler::start(Component& owner, Routine&& r, double now) {
    Routine::Handle h = r.release();
    if (!h) return false;
    uint64_t id = nextRoutine_++;
    auto& p = h.promise();
    p.scheduler = this;
    p.id = id;
    p.owner = Handle<Component>(&owner);
    routines_.push_back(Slot{id, p.owner, h});
    double saved = now_;
    now_ = now;
    resume(id);
    now_ = saved;
    return slot(id) != nullptr;
}

// Resumes a routine whose owner may still run it; one whose owner has gone or
// is inactive ends instead.
void Scheduler::resume(uint64_t id) {
    Slot* s = slot(id);
    // Resuming a coroutine that is already running is undefined, so a nested request is ignored.
    if (!s || s->running) return;
    if (!ownerLive(s->owner)) s->stopped = true;
    else {
        s->running = true;
        Routine::Handle h = s->h;
        h.resume();  // may start, stop or wake other routines: `s` may move
    }
    settle(id);
}

void Scheduler::settle(uint64_t id) {
    auto it = std::find_if(routines_.begin(), routines_.end(), [&](const Slot& s) { return s.id == id; });
    if (it == routines_.end()) return;
    it->running = false;
    Routine::Handle h = it->h;
    if (it->stopped || h.done()) {
        bool ended = h.done();
        Routine::Waker then = h.promise().then;
        h.destroy();
        routines_.erase(it);
        std::erase_if(entries_, [&](const Entry& e) { return !e.method && e.routine == id; });
        if (ended) then();  // the routine that awaited this one goes on
        return;
    }
    auto& p = h.promise();
    if (p.wait == Routine::Wait::Time) push(Entry{p.wakeAt, 0, it->owner, nullptr, id, p.token});
    // Signals and conditions: parked until they come.
}

void Scheduler::wake(uint64_t id, uint64_t token) {
    Slot* s = slot(id);
    // The token check makes a waker good for one wait only. A signal that comes while the routine
    // is still running is dropped, not remembered.
    if (!s || s->running || s->h.promise().token != token || s->h.promise().wait != Routine::Wait::Signal) return;
    resume(id);
}

template <class Match>
void Scheduler::stopWhere(Match match) {
    // settle() erases from routines_, so the ids are gathered first and settled after the loop.
    std::vector<uint64_t> ended;
    for (auto& s : routines_) {
        if (!match(s)) continue;
        if (s.running) s.stopped = true;  // ends when it next waits
        else ended.push_back(s.id);
    }
    for (uint64_t id : ended) {
        Slot* s = slot(id);
        s->stopped = true;
        settle(id);
    }
}

void Scheduler::stopRoutines(const Component& owner) {
    stopWhere([&](const Slot& s) { return s.owner.id() == owner.id(); });
}

void Scheduler::stopRoutinesOf(const SceneObject& go) {
    stopWhere([&](const Slot& s) {
        Component* c = s.owner.get();
        return !c || &c->sceneObject() == &go;
    });
}

void Scheduler::dropDeadOwners() {
    stopWhere([](const Slot& s) {
        Component* c = s.owner.get();
        return !c || c->destroyPending();
    });
}

// ---------------------------------------------------------------- the pass

void Scheduler::runEntry(const Entry& e) {
    if (e.method) {
        Component* owner = e.owner.get();
        // The entry has already left the timeline, so a call that comes due while its owner is
        // inactive is lost, not postponed.
        if (ownerLive(e.owner)) e.method->call(*owner);
        return;
    }
    Slot* s = slot(e.routine);
    if (s && !s->running && s->h.promise().token == e.token) resume(e.routine);
}

void Scheduler::run(double now, uint64_t ownersVersion) {
    now_ = now;
    if (ownersVersion != ownersSeenAt_ || nextRoutine_ != routinesSeenAt_) {
        ownersSeenAt_ = ownersVersion;
        routinesSeenAt_ = nextRoutine_;
        dropDeadOwners();
    }
    runPass(now);
}

void Scheduler::run(double now) {
    now_ = now;
    ownersSeenAt_ = ~0ull;
    dropDeadOwners();
    runPass(now);
}

void Scheduler::runPass(double now) {
    const uint64_t passStart = seq_;
    for (;;) {
        // Entries queued during this pass wait for the next one, so a routine
        // that waits 0 s in a loop cannot spin a frame forever.
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const Entry& x) { return x.due <= now && x.seq < passStart; });
        if (it == entries_.end()) break;
        Entry e = *it;
        entries_.erase(it);
        runEntry(e);
    }
    // Conditions, in start order.
    std::vector<std::pair<uint64_t, uint64_t>> waiting;
    for (auto& s : routines_)
        if (!s.running && s.h.promise().wait == Routine::Wait::Condition) waiting.emplace_back(s.id, s.h.promise().token);
    for (auto [id, token] : waiting) {
        Slot* s = slot(id);
        if (!s || s->running || s->h.promise().token != token) continue;
        if (!ownerLive(s->owner)) {
            s->stopped = true;
            settle(id);
            continue;
        }
        if (s->h.promise().condition()) resume(id);
    }
}

}  // namespace eng
