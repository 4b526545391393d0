// Something that happens, for routines to wait for. raise() resumes every
// routine waiting on it at once, in the order they began to wait, at the point
// of the frame where it is raised (a button's click, a drop, a tool's work
// done): a script that awaits it goes on exactly where a handler would run.
//   co_await stageDone;                                   // one signal
//   size_t i = co_await eng::firstOf(next, replay);   // the first of several
// A routine that ended or went on to wait for something else is not woken.
// Signals are owned by a component or a scene object's part; one that goes
// away wakes nobody. A copy of a signal starts with nobody waiting on it.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/Routine.h"

namespace eng {

class Signal {
public:
    using Token = std::uint64_t;
    Signal() = default;
    Signal(const Signal&) : Signal() {}
    Signal& operator=(const Signal&) { return *this; }

    void raise();
    // `f` runs at the next raise only, unless forgotten before it.
    Token once(std::function<void()> f) {
        once_.push_back({++last_, std::move(f)});
        return last_;
    }
    void forget(Token t);
    bool awaited() const { return !once_.empty(); }
    size_t waiting() const { return once_.size(); }
    // Lives as long as the signal: those who may forget a wait later hold it
    // weakly, to tell whether the signal is still there.
    std::weak_ptr<void> life() const { return life_; }

    struct Await {
        Signal* signal;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Routine::Handle h) { signal->once(Routine::waitForSignal(h)); }
        void await_resume() const noexcept {}
    };
    Await operator co_await() { return Await{this}; }

private:
    struct Waiting {
        Token token;
        std::function<void()> f;
    };
    std::vector<Waiting> once_;
    Token last_ = 0;
    std::shared_ptr<char> life_ = std::make_shared<char>();
};

// co_await firstOf({&a, &b}): resumes at the first of the signals raised and
// gives its place in the list; the others forget the wait then.
struct FirstOf {
    std::vector<Signal*> signals;
    std::vector<size_t> places;  // what each signal gives; empty: its place in `signals`
    std::shared_ptr<size_t> which = std::make_shared<size_t>(0);
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    size_t await_resume() const noexcept { return places.empty() ? *which : places[*which]; }
};
// (A braced list inside a co_await trips GCC 12 in routines: the signals are
// passed one by one.)
template <class... S>
FirstOf firstOf(S&... signals) {
    return FirstOf{{&signals...}};
}

}  // namespace eng
