// The bonus wheel, "7.Spinwheel": a wheel with pizzas on three of its segments
// turns without end; the player steers a cross-hair with an on-screen joystick
// and throws forks at it. A fork on a pizza segment scores once; three hits or
// the fourth fork end the throwing and show the next and retry buttons.
// The scene object must be named "SpinWheel": the segments find it by name.
// Depends on: SpinWheelCollision (the segments), SoundManager, leaveStage.
#pragma once
#include <vector>

#include "core/Component.h"
#include "core/Routine.h"
#include "core/Signal.h"
#include "frame/NotYetKnock.h"
#include "frame/Scenes.h"
#include "scene/Assets.h"

namespace eng {
class Camera;
class Button;
class Text;
}  // namespace eng

namespace pizza {

class SpinWheel : public eng::Component {
public:
    eng::Handle<eng::SceneObject> Wheel;                       // turns; thrown forks become its children
    std::vector<eng::Handle<eng::SceneObject>> PizzaToTurnOn;  // score marks, one shown per hit
    eng::Handle<eng::SceneObject> joystick;                    // the knob, a child of the joystick base
    eng::Handle<eng::SceneObject> CrossArrow;                  // the cross-hair
    eng::Handle<eng::SceneObject> ThrowBtn;
    eng::Handle<eng::SceneObject> NextBtn;
    eng::Handle<eng::SceneObject> RetryBtn;
    eng::Handle<eng::SceneObject> Splash;
    eng::Handle<eng::SceneObject> ps;                          // one celebration effect per child
    std::vector<eng::Handle<eng::SceneObject>> chance;         // marks of the throws left
    std::vector<eng::Handle<eng::SceneObject>> ForkToThrow;    // thrown in this order
    eng::ClipRef hittingSound;
    eng::ClipRef notYet;  // the dull knock of the joystick once the forks are thrown
    eng::Handle<eng::Text> bonusText;  // what the hits earn at the counter

    static constexpr eng::Vec3 kJoystickCentre{3.14f, 0.55f, 0};
    static constexpr float kKnobReach = 0.6f;
    static constexpr eng::Vec3 kAimCentre{-0.28f, 0.227f, 0};
    static constexpr float kAimRadius = 1.72f;
    static constexpr float kHalfTurnSeconds = 5.f;  // 180 degrees every 5 s
    static constexpr float kForkFlight = 0.2f;
    static constexpr float kStuckForkScale = 0.7f;
    static constexpr int kHitsToWin = 3;
    static constexpr int kForks = 4;

    static void reflect(eng::TypeBuilder<SpinWheel>& t);
    void start() override;
    void update() override;

    float calculatingJoyStickValues(eng::Vec3 currnentPoints, float XFixed, float yFixed);
    float calculatingCircle(eng::Vec3 currnentPoints, float XFixed, float yFixed) const;
    void collidedWith(eng::SceneObject* temp);
    void collidedAfter();

    // For the tests and the built-in player.
    int forksThrown() const { return numberOfTurn; }
    int hits() const { return NumberOfRight; }
    bool dragging() const { return Dragging; }
    eng::SceneObject* segmentUnderCrossHair() const { return tempSegment.get(); }
    bool throwing() const;  // a fork is in the air
    bool over() const { return over_; }  // no fork is thrown any more
    bool joystickShaking() const { return joystickShake_.shaking(); }
    static bool isPizzaSegment(const std::string& name);

private:
    eng::Routine play();
    eng::Routine steering();
    void throwFork(eng::SceneObject& fork, eng::SceneObject& aim);
    void steer();
    void forkLanded(eng::Handle<eng::SceneObject> fork);
    void scoreHit(eng::SceneObject& segment);
    void throwingOver();
    void lockJoystick();
    void showBonus();
    eng::Button* throwButton() const;

    bool Dragging = false;
    int numberOfTurn = 0;
    int NumberOfRight = 0;
    eng::Handle<eng::SceneObject> tempSegment;
    eng::Camera* myCamera = nullptr;
    float xInc = 0;
    float yInc = 0;
    bool over_ = false;  // no fork is thrown any more
    eng::Handle<eng::SceneObject> flying_;
    NotYetShake joystickShake_{5};
    eng::Signal throwsEnded_;
};

// The stage controller of the scene, found by its object's name.

}  // namespace pizza
