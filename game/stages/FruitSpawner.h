// The thrower: a routine that waits a random time between `minDelay` and
// `maxDelay`, then throws one tomato (a random template at a random spawning
// point, turned as the point is turned), removed 3 s later unless cut first;
// it goes on while `isStopped` is true (the stage sets it false at the end, so
// a wait already begun still ends in one last throw).
#pragma once
#include <vector>

#include "core/Component.h"
#include "core/Routine.h"
#include "scene/Assets.h"

namespace pizza {

class Slicing;

class FruitSpawner : public eng::Component {
public:
    eng::Handle<Slicing> stage;  // handed by the stage as it starts; each tomato thrown gets it
    std::vector<eng::TemplateRef> fruits;
    std::vector<eng::Handle<eng::SceneObject>> spawningPoints;
    float minDelay = 0.1f;
    float maxDelay = 1.0f;
    bool isStopped = false;  // true while throwing is to go on

    static constexpr float kTomatoLifetime = 3.f;

    static void reflect(eng::TypeBuilder<FruitSpawner>& t);
    void generating();
    int thrown() const { return thrown_; }

private:
    eng::Routine generator();
    void throwOne();
    int thrown_ = 0;
};

}  // namespace pizza
