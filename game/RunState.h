// What a start of the program resets: the game state and every value that
// lives for a whole run. Tests call it to play several runs in one process.
#pragma once

namespace pizza {
void startNewRun();
}
