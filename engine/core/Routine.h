// Routines: C++20 coroutines that wait and resume, owned by a component.
//   Routine Blink::run() { for (;;) { hide(); co_await wait(0.5f); show(); co_await wait(0.5f); } }
//   startRoutine(run());
// Write routines as member functions of their component: a lambda's captures
// live in the lambda, not in the coroutine frame.
#pragma once
#include <coroutine>
#include <exception>
#include <utility>

namespace eng {

class Routine {
public:
    struct promise_type {
        double wakeAt = 0;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { reset(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    ~Routine() { reset(); }
    Handle release() { return std::exchange(h_, {}); }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// co_await wait(s): resume once `s` seconds of game time have passed (a wait of
// 0 resumes later in the same frame's timer pass at the earliest... never in the
// pass that set it).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
inline WaitSeconds wait(float seconds) { return WaitSeconds{seconds}; }

}  // namespace eng
