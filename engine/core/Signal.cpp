#include "core/Signal.h"

namespace eng {

void Signal::raise() {
    // A listener may wait again (or for another signal) while this one is told.
    std::vector<std::function<void()>> now;
    now.swap(once_);
    for (auto& f : now) f();
}

void FirstOf::await_suspend(Routine::Handle h) {
    Routine::Waker wake = Routine::waitForSignal(h);
    // The waker's token makes the first raise the only one that counts.
    auto done = std::make_shared<bool>(false);
    for (size_t i = 0; i < signals.size(); ++i)
        signals[i]->once([wake, done, which = which, i] {
            if (*done) return;
            *done = true;
            *which = i;
            wake();
        });
}

}  // namespace eng
