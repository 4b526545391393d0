// The slicing stage's controller, on the scene object "Slicing" (each cut
// tomato finds it by that name). Tomatoes are thrown up from below
// (FruitSpawner), the player swipes (Blade) and every cut tomato (Fruit) calls
// barFilling(): twenty cuts fill the bar, the next one ends the stage with a
// celebration, a frozen blade and the next and replay buttons ("next" and
// "replay" events: the topping stage, or this stage again).
#pragma once
#include "core/Component.h"
#include "core/Routine.h"
#include "core/Signal.h"

namespace pizza {

class Slicing : public eng::Component {
public:
    eng::Handle<eng::SceneObject> bar;        // a UI image filled from the left
    eng::Handle<eng::SceneObject> Blade;
    eng::Handle<eng::SceneObject> Spawner;
    eng::Handle<eng::SceneObject> nextBtn;
    eng::Handle<eng::SceneObject> replayBtn;
    eng::Handle<eng::SceneObject> Splash;
    eng::Handle<eng::SceneObject> ps;         // one celebration effect per child
    eng::Handle<eng::SceneObject> swipeHint;  // how to cut: shown until a cut, and again after kHintWait without one
    static constexpr float kHintWait = 3;

    // The world seen as on a 3:2 screen, fitted whole into any real one.
    static constexpr float kViewAspect = 1.5f;
    static constexpr float kFillPerCut = 0.05f;

    static void reflect(eng::TypeBuilder<Slicing>& t);
    void start() override;
    void update() override;

    // A tomato was cut.
    void barFilling();

    bool finished() const { return isCalled; }
    float fill() const;

private:
    eng::Routine play();
    eng::Signal barOverfilled;  // a cut came with the bar already full
    bool isCalled = false;
    float sinceCut_ = 0;
};

// The stage controller, found by its object's name.

}  // namespace pizza
