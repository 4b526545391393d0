// Routines: C++20 coroutines owned by a component that wait and resume.
//
//   Routine Tool::slideIn() {
//       co_await tweens().moveX(sceneObject(), -2.9f, 0.5f);      // a tween's completion
//       co_await wait(0.2f);                                     // game time
//       co_await animationEvent(*animator, "eggCracked");        // an animation event
//       co_await until([this] { return scrubbed >= 3; });        // a condition
//       done();
//   }
//   startRoutine(slideIn());
//
// A routine runs at once up to its first wait. Each wait resumes it at the
// point of the frame where the thing it waits for happens (core/Component.h):
//   wait(s)            the timer pass, once `s` seconds of game time have passed
//                      (a wait of 0: the next frame's pass at the earliest)
//   until(condition)   the timer pass, after the timed wake-ups, from the next
//                      frame on (at once if the condition already holds)
//   co_await tween     the tween pass, among the completion actions, in the order
//                      the tweens complete: exactly where onComplete would run
//   animationEvent     the animation pass, right after the event's by-name method
//   co_await step()    a routine of the same owner, started at once; this one
//                      goes on where that one ends, in the same pass of the frame
// A routine ends with its owner, when the owner's object is deactivated, or by
// stopAllRoutines(); whatever it was waiting for then wakes nothing.
// Write routines as member functions of their component: a lambda's captures
// live in the lambda, not in the coroutine frame.
#pragma once
#include "core/StdCompat.h"
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "core/Object.h"

namespace eng {

class Component;
class Scheduler;

class Routine {
public:
    enum class Wait { Time, Signal, Condition };

    // Wakes a routine that waits for a signal (a tween's completion, an
    // animation event); does nothing once the routine has moved on or ended.
    struct Waker {
        Scheduler* scheduler = nullptr;
        uint64_t id = 0, token = 0;
        void operator()() const;
    };

    struct promise_type {
        Scheduler* scheduler = nullptr;  // set when the routine is started
        uint64_t id = 0;
        uint64_t token = 0;  // counts the waits; a wake for an older wait is ignored
        Handle<Component> owner;
        Wait wait = Wait::Time;
        double wakeAt = 0;
        std::function<bool()> condition;
        Waker then;  // the routine that awaits this one, woken when it ends

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;
    // For awaitables: the routine now waits for a signal; call the waker to resume it.
    static Waker waitForSignal(Handle h);
    static Component* ownerOf(Handle h);

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { reset(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    ~Routine() { reset(); }
    Handle release() { return std::exchange(h_, {}); }

    // co_await step(): runs `step` as a part of the awaiting routine (same owner).
    struct Part {
        Handle h;
        bool await_ready() const noexcept { return !h; }
        bool await_suspend(Handle awaiting);  // false: the part ended at once
        void await_resume() const noexcept {}
    };
    Part operator co_await() && { return Part{release()}; }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// co_await wait(s): resume once `s` seconds of game time have passed.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
inline WaitSeconds wait(float seconds) { return WaitSeconds{seconds}; }

// co_await until(f): resume once f() holds, checked in each frame's timer pass.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) {
        auto& p = h.promise();
        ++p.token;
        p.wait = Routine::Wait::Condition;
        p.condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};
inline WaitUntil until(std::function<bool()> condition) { return WaitUntil{std::move(condition)}; }

}  // namespace eng
