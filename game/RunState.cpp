// The run state and its one reset.
#include "RunState.h"

namespace pizza {

RunState& runState() {
    static RunState state;  // lives until the program ends; reset, never replaced
    return state;
}

void startNewRun() { runState() = RunState{}; }

}  // namespace pizza
