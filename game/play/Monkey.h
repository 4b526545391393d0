// The monkey: seeded random presses, drags, holds and back keys anywhere on
// the screen, to hunt crashes. The same seed gives the same run.
#pragma once
#include <cstdint>

#include "Engine.h"
#include "core/Random.h"

namespace pizza {

class Monkey {
public:
    Monkey(eng::Engine& engine, uint64_t seed);

private:
    void frame();
    eng::Engine& engine_;
    eng::Random rng_;
    int framesLeft_ = 0;  // of the gesture in progress
    eng::Vec2 at_, velocity_;
    bool down_ = false;
};

// Every scene's play of the built-in player.
void registerPlays();

}  // namespace pizza
