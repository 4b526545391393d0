// Tweens: values of an object moved over time. Every tween belongs to a
// target object (pause, resume and kill work by target) and may have an owner
// component; when either is destroyed the tween ends silently.
//
//   tweens().moveX(box, -1.5f, 1).setEase(Ease::Linear).onComplete(this, [this] { arrived(); });
//   co_await tweens().moveX(box, -1.5f, 1);   // in a routine: resumes where onComplete would run
//
// Timing: a tween counts game time from the frame it was made in. One made
// before the frame's tween pass (or between frames) waits for the next pass;
// one made during the pass or after it in the same frame (a completion action
// starting the next step, an animation event) is advanced by the next pass, so
// a chain of tweens loses no frames.
// It completes in the first pass at which delay + duration have passed.
// The start value is read when the delay has run out. Speed-based tweens take
// `duration` as units per second and work out their length when they start.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Component.h"
#include "core/Routine.h"

namespace eng {

class SpriteRenderer;
class Image;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InOutSine, OutBack, OutBounce, OutCubic };
constexpr Ease kDefaultEase = Ease::OutQuad;
float applyEase(Ease e, float t);  // t in 0..1

enum class LoopType { Restart, Yoyo, Incremental };

class TweenManager;

// How a tween drives its value: `begin` reads the start value (and returns the
// distance, for speed-based timing); `apply` writes the value for an eased
// progress `t` (0..1, may overshoot) after `cycle` incremental cycles (always 0
// for other loops): an incremental loop carries on by cycle x (end - start).
struct TweenDriver {
    std::function<float()> begin;
    std::function<void(float t, int cycle)> apply;
};

class TweenRef {
public:
    TweenRef() = default;
    TweenRef(TweenManager* m, uint64_t id) : m_(m), id_(id) {}
    TweenRef& setEase(Ease e);
    TweenRef& setDelay(float seconds);
    TweenRef& setLoops(int count, LoopType type = LoopType::Restart);  // -1: endless
    TweenRef& setSpeedBased(bool on = true);
    TweenRef& onStart(std::function<void()> f);
    TweenRef& onComplete(std::function<void()> f);
    // The action runs only while `owner` lives; the tween ends with it too.
    TweenRef& onComplete(Component* owner, std::function<void()> f);
    void kill(bool complete = false);
    bool active() const;
    uint64_t id() const { return id_; }

private:
    TweenManager* m_ = nullptr;
    uint64_t id_ = 0;
};

// co_await a tween in a routine: the routine resumes among the tween pass's
// completion actions, as an onComplete would (it takes the tween's completion
// action and owner). A tween that is no longer live does not wait.
struct TweenAwaiter {
    TweenRef tween;
    bool await_ready() const { return !tween.active(); }
    void await_suspend(Routine::Handle h) {
        tween.onComplete(Routine::ownerOf(h), Routine::waitForSignal(h));
    }
    void await_resume() const noexcept {}
};
inline TweenAwaiter operator co_await(TweenRef t) { return TweenAwaiter{t}; }

class TweenManager {
public:
    // ---- the kinds of tween
    TweenRef move(SceneObject& go, Vec3 to, float duration);  // world position
    TweenRef moveX(SceneObject& go, float x, float duration);
    TweenRef moveY(SceneObject& go, float y, float duration);
    TweenRef moveZ(SceneObject& go, float z, float duration);
    TweenRef localMove(SceneObject& go, Vec3 to, float duration);
    TweenRef localMoveX(SceneObject& go, float x, float duration);
    TweenRef localMoveY(SceneObject& go, float y, float duration);
    TweenRef rotate(SceneObject& go, Vec3 euler, float duration);  // the shortest way round, per axis
    TweenRef localRotate(SceneObject& go, Vec3 euler, float duration);
    TweenRef scale(SceneObject& go, Vec3 to, float duration);
    // Jumps `count` times with `height` on the way to `to` (world position).
    TweenRef jump(SceneObject& go, Vec3 to, float height, int count, float duration);
    TweenRef color(SpriteRenderer& sr, Color to, float duration);
    TweenRef color(Image& im, Color to, float duration);
    TweenRef fade(SpriteRenderer& sr, float alpha, float duration);
    // Any value: the driver reads and writes it.
    TweenRef custom(SceneObject& target, float duration, TweenDriver driver);

    // ---- by target
    int pause(const SceneObject& target);
    int resume(const SceneObject& target);
    int kill(const SceneObject& target, bool complete = false);
    int count(const SceneObject& target) const;  // live tweens of the target (paused included)
    int pausedCount(const SceneObject& target) const;
    void killAll();
    size_t size() const { return tweens_.size(); }

    // Told of every scale tween as it is made (the target and its end scale):
    // the renderer makes the art ahead at the largest size it will need.
    void onScale(std::function<void(SceneObject&, Vec3 to)> f) { onScale_ = std::move(f); }

    // The tween pass: advances every live tween by dt, then runs completions.
    void update(float dt);
    // The frame is over: tweens made from now until the next pass skip that pass.
    void frameEnded() { passDone_ = false; }

private:
    friend class TweenRef;
    std::function<void(SceneObject&, Vec3)> onScale_;
    struct Tween {
        uint64_t id;
        Handle<SceneObject> target;
        Handle<Component> owner;
        bool hasOwner = false;
        TweenDriver driver;
        float duration, delay = 0;
        double elapsed = 0;     // time since the delay ran out, in this cycle
        double delayLeft = 0;
        Ease ease = kDefaultEase;
        int loops = 1;          // -1 endless
        LoopType loopType = LoopType::Restart;
        int cycle = 0;
        bool speedBased = false, started = false, paused = false, fresh = true, dead = false;
        std::function<void()> onStart, onComplete;
    };
    Tween* find(uint64_t id);
    TweenRef add(SceneObject& target, float duration, TweenDriver driver);
    void finish(Tween& t);  // jumps to the end and completes
    bool alive(const Tween& t) const;
    void step(Tween& t, float dt, std::vector<std::function<void()>>& done);

    std::vector<std::unique_ptr<Tween>> tweens_;
    uint64_t nextId_ = 1;
    bool passDone_ = false;  // this frame's pass has begun: new tweens are not fresh
};

}  // namespace eng
