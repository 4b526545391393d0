// Counts of the run shown in the autoplay summary.
#pragma once

namespace pizza {

struct Stats {
    static inline int ordersPaid = 0;  // boxes handed over and paid for in full
};

}  // namespace pizza
