#include "core/Signal.h"

namespace eng {

void Signal::raise() {
    // A listener may wait again (or for another signal) while this one is told.
    std::vector<Waiting> now;
    now.swap(once_);
    for (auto& w : now) w.f();
}

void Signal::forget(Token t) {
    for (auto it = once_.begin(); it != once_.end(); ++it)
        if (it->token == t) {
            once_.erase(it);
            return;
        }
}

void FirstOf::await_suspend(Routine::Handle h) {
    Routine::Waker wake = Routine::waitForSignal(h);
    // The first raise is the only one that counts: the signals that did not
    // fire forget the wait then, so a routine that waits on the same signals
    // again and again leaves nothing behind on them.
    struct Wait {
        bool done = false;
        std::vector<Signal*> signals;
        std::vector<std::weak_ptr<void>> lives;
        std::vector<Signal::Token> tokens;
    };
    auto w = std::make_shared<Wait>();
    w->signals = signals;
    for (size_t i = 0; i < signals.size(); ++i) {
        w->lives.push_back(signals[i]->life());
        w->tokens.push_back(signals[i]->once([wake, w, which = which, i] {
            if (w->done) return;
            w->done = true;
            *which = i;
            for (size_t j = 0; j < w->signals.size(); ++j)
                if (j != i && !w->lives[j].expired()) w->signals[j]->forget(w->tokens[j]);
            wake();
        }));
    }
}

}  // namespace eng
