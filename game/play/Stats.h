// The built-in player's statistics of the run, shown in the autoplay summary.
// They live in the run state; the counter's "order paid" event counts them.
#pragma once
#include "RunState.h"

namespace pizza {

struct Stats {
    static inline int& ordersPaid = runState().stats.ordersPaid;  // boxes handed over and paid for in full
};

}  // namespace pizza
