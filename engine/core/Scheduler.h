// Delayed calls by name and routine wake-ups, one timeline in due-time order.
// Entries hold handles to their owner, never raw pointers: when the owner is
// destroyed (or, for routines, its object deactivated) they are dropped silently.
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
    // Resumes the routine at once, up to its first wait.
    void start(Component& owner, Routine&& r, double now);
    void stopRoutines(const Component& owner);
    void stopRoutinesOf(const SceneObject& go);
    // Runs every entry due at `now` that was queued before this pass began.
    void run(double now);
    size_t pendingCount() const { return entries_.size(); }
    void clear();
    // The time of the pass in progress, read by wait() when a routine suspends.
    double now() const { return now_; }
    static Scheduler*& current();

private:
    struct Entry {
        double due;
        uint64_t seq;
        Handle<Component> owner;
        const MethodInfo* method;  // a delayed call, or
        Routine::Handle routine;   // a routine wake-up
    };
    void push(Entry e);
    void resume(Entry e);
    std::vector<Entry> entries_;  // kept sorted by (due, seq)
    uint64_t seq_ = 0;
    double now_ = 0;
};

}  // namespace eng
