// The monkey: seeded random presses, drags, holds and back keys anywhere on
// the screen, to hunt crashes. The same seed gives the same run.
#pragma once
#include <cstdint>
#include <string>

#include "Engine.h"
#include "core/Random.h"

namespace pizza {

class Monkey {
public:
    // With a `scene`, the monkey keeps to it: every load, the home button's
    // too, loads it again. The exit question's "Yes" starts the run again (from
    // that scene, or the first of the build list) instead of ending it.
    Monkey(eng::Engine& engine, uint64_t seed, const std::string& scene = "");
    // Those two rules alone, for a replay of a monkey's run.
    static void keepGoing(eng::Engine& engine, const std::string& scene);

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
