// Delayed calls by name and routines. Delayed calls and timed routine wake-ups
// share one timeline in due-time order; routines waiting for a signal (a tween,
// an animation event) or a condition are parked until it comes.
// Everything holds handles to its owner, never raw pointers: when the owner is
// destroyed (or, for routines, its object deactivated) it is dropped silently.
#pragma once
#include <cstdint>
#include <vector>

#include "core/Object.h"
#include "core/Reflect.h"
#include "core/Routine.h"

namespace eng {

class Component;

class Scheduler {
public:
    ~Scheduler();
    void callLater(Component& owner, const MethodInfo& m, double due);
    void cancelCalls(const Component& owner);
    // Resumes the routine at once, up to its first wait; false if it has ended by then.
    bool start(Component& owner, Routine&& r, double now);
    void stopRoutines(const Component& owner);
    void stopRoutinesOf(const SceneObject& go);
    // Runs every timeline entry due at `now` that was queued before this pass
    // began, then the routines whose condition now holds.
    void run(double now);
    // The same for a world's pass: `ownersVersion` is its componentsVersion().
    // While that and the routines started stand, no routine's owner can have
    // gone or been marked for destruction since the last pass looked.
    void run(double now, uint64_t ownersVersion);
    // Resumes a routine waiting for the signal `token` (Routine::Waker).
    void wake(uint64_t id, uint64_t token);
    size_t pendingCount() const { return entries_.size(); }
    size_t routineCount() const { return routines_.size(); }
    void clear();
    // The time of the pass in progress, read by wait() when a routine suspends.
    double now() const { return now_; }

private:
    struct Entry {
        double due;
        uint64_t seq;
        Handle<Component> owner;
        const MethodInfo* method;  // a delayed call, or
        uint64_t routine, token;   // a routine's timed wake-up
    };
    struct Slot {
        uint64_t id;
        Handle<Component> owner;
        Routine::Handle h;
        bool running = false, stopped = false;
    };
    void push(Entry e);
    void runEntry(const Entry& e);
    Slot* slot(uint64_t id);
    bool ownerLive(const Handle<Component>& owner) const;
    void resume(uint64_t id);
    void settle(uint64_t id);  // after a resume: park, queue or end the routine
    template <class Match>
    void stopWhere(Match match);
    void dropDeadOwners();
    void runPass(double now);

    std::vector<Entry> entries_;  // kept sorted by (due, seq)
    std::vector<Slot> routines_;  // in start order
    uint64_t seq_ = 0, nextRoutine_ = 1;
    // What the owners were last looked over at: the world's version and nextRoutine_.
    uint64_t ownersSeenAt_ = ~0ull, routinesSeenAt_ = 0;
    double now_ = 0;
};

}  // namespace eng
