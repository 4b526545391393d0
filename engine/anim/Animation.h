// Animation clips (keyframed properties of an object and its children, plus
// events at set times) and the Animator that plays named states.
// Clip file (anims/<name>.json):
//   {"length": 1.0, "loop": false,
//    "tracks": [{"path": "Left", "property": "x", "keys": [[0, -1400], [0.8, -480]]}],
//    "events": [{"time": 0.5, "method": "eggCracked"}]}
// Properties: x y z (local position), scaleX scaleY scale, angle (z, degrees),
// r g b alpha (colour of the object's sprite, image or text), fill (image fill
// amount), active (0/1, stepped). Values between keys are linear.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Routine.h"
#include "scene/Assets.h"

namespace eng {

enum class AnimProperty { X, Y, Z, ScaleX, ScaleY, Scale, Angle, R, G, B, Alpha, Fill, Active };

struct AnimTrack {
    std::string path;  // child path from the animated object; "" for the object itself
    AnimProperty property = AnimProperty::X;
    std::vector<std::pair<float, float>> keys;  // (time, value), sorted by time
    float sample(float t) const;
};

struct AnimEvent {
    float time = 0;
    std::string method;
};

struct AnimationClip {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;
    // Throws AssetError for a malformed clip.
    static AnimationClip parse(const Json& j, const std::string& name, const std::string& file);
};

// Plays one named state at a time; events call the by-name method of the first
// component on this object that declares it (else onAnimationEvent).
// Switched off, it holds where it is and raises nothing; switched on again it
// goes on from there. One that starts switched off begins its default state
// when it is first switched on.
class Animator : public Component {
public:
    std::map<std::string, AnimRef> states;
    std::string defaultState;  // played when the animator wakes
    float speed = 1;

    static void reflect(TypeBuilder<Animator>& t);
    void awake() override;
    void onEnable() override;

    void play(const std::string& state);  // restarts it; unknown states are a data error logged once
    const std::string& currentState() const { return current_; }
    float stateTime() const { return time_; }
    bool isPlaying() const { return clip_ != nullptr && (clip_->loop || time_ < clip_->length); }
    // Advanced by the engine in the animation phase.
    void advance(float dt);
    // Runs `f` once, the next time the event `name` is raised (after its
    // by-name method). Used by animationEvent().
    void whenEvent(const std::string& name, std::function<void()> f);

private:
    void apply(float t);
    void fireEvents(float from, float to);
    void wakeListeners(const std::string& name);
    std::string current_;
    const AnimationClip* clip_ = nullptr;
    AnimRef hold_;
    float time_ = 0;
    std::vector<std::pair<std::string, std::function<void()>>> listeners_;
};

// co_await animationEvent(animator, "eggCracked") in a routine: resumes right
// after the event's by-name method runs. A gone animator does not wait.
struct AnimationEventAwaiter {
    Handle<Animator> animator;
    std::string event;
    bool await_ready() const { return !animator; }
    void await_suspend(Routine::Handle h) { animator->whenEvent(event, Routine::waitForSignal(h)); }
    void await_resume() const noexcept {}
};
inline AnimationEventAwaiter animationEvent(Animator& a, std::string event) {
    return AnimationEventAwaiter{Handle<Animator>(&a), std::move(event)};
}

}  // namespace eng
