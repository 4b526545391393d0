// The tween pass and the kinds of tween.
#include "tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "render/Sprites.h"
#include "ui/Ui.h"

namespace eng {

// ---------------------------------------------------------------- easing

float applyEase(Ease e, float t) {
    // Turns linear progress into eased progress. The curves start at 0 and end at 1, which lets
    // step() and finish() apply plain 0 or 1 at a cycle's end without asking for the ease.
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InOutSine: return -(eng::cos(3.14159265f * t) - 1) / 2;
        case Ease::OutCubic: { float u = t - 1; return u * u * u + 1; }
        // Goes past the end and settles back: the peak is about 1.1 near t = 0.58, so a move from
        // 0 to 10 reaches about 11 on the way.
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        // Four arcs of one parabola that meet at 1. The first lands at t = 1/2.75 (about 0.36);
        // the later ones are shifted to their own middle and raised, so they dip to 0.75, 0.9375
        // and 0.984375, each bounce a quarter as deep as the one before.
        case Ease::OutBounce: {
            const float n1 = 7.5625f, d1 = 2.75f;
            if (t < 1 / d1) return n1 * t * t;
            if (t < 2 / d1) { t -= 1.5f / d1; return n1 * t * t + 0.75f; }
            if (t < 2.5f / d1) { t -= 2.25f / d1; return n1 * t * t + 0.9375f; }
            t -= 2.625f / d1;
            return n1 * t * t + 0.984375f;
        }
    }
    return t;
}

// ---------------------------------------------------------------- TweenRef

TweenRef& TweenRef::setEase(Ease e) {
    // A ref keeps the manager and an id, not a pointer: once the tween has ended, find() returns
    // null and the setter does nothing, while the chain of calls still works.
    if (auto* t = m_ ? m_->find(id_) : nullptr) t->ease = e;
    return *this;
}
TweenRef& TweenRef::setDelay(float s) {
    // step() counts delayLeft down, so setting the delay also starts the wait again from its full
    // length.
    if (auto* t = m_ ? m_->find(id_) : nullptr) { t->delay = s; t->delayLeft = s; }
    return *this;
}
TweenRef& TweenRef::setLoops(int n, LoopType type) {
    // Zero is taken as one run. A negative count never meets the `loops > 0` tests, so the tween
    // repeats until it is killed.
    if (auto* t = m_ ? m_->find(id_) : nullptr) { t->loops = n == 0 ? 1 : n; t->loopType = type; }
    return *this;
}
TweenRef& TweenRef::setSpeedBased(bool on) {
    // Counts only if set before the tween starts, since step() converts speed to duration once,
    // right after begin().
    if (auto* t = m_ ? m_->find(id_) : nullptr) t->speedBased = on;
    return *this;
}
TweenRef& TweenRef::onStart(std::function<void()> f) {
    if (auto* t = m_ ? m_->find(id_) : nullptr) t->onStart = std::move(f);
    return *this;
}
TweenRef& TweenRef::onComplete(std::function<void()> f) {
    if (auto* t = m_ ? m_->find(id_) : nullptr) t->onComplete = std::move(f);
    return *this;
}
TweenRef& TweenRef::onComplete(Component* owner, std::function<void()> f) {
    if (auto* t = m_ ? m_->find(id_) : nullptr) {
        // From here on alive() also asks for the owner: if it is destroyed while the tween runs,
        // the tween is dropped and f is not called.
        t->owner = Handle<Component>(owner);
        t->hasOwner = true;
        t->onComplete = std::move(f);
    }
    return *this;
}
void TweenRef::kill(bool complete) {
    auto* t = m_ ? m_->find(id_) : nullptr;
    if (!t) return;
    // Completing happens inside this call, onComplete included. Otherwise the tween is only
    // marked, and the next update() erases it, so a kill from a callback does not disturb a pass
    // under way.
    if (complete) m_->finish(*t);
    else t->dead = true;
}
bool TweenRef::active() const {
    auto* t = m_ ? m_->find(id_) : nullptr;
    return t && m_->alive(*t);
}

// ---------------------------------------------------------------- manager

TweenManager::Tween* TweenManager::find(uint64_t id) {
    // A dead tween that is not erased yet counts as absent. The pointer returned outlives growth
    // of the vector, which holds the tweens by unique_ptr, but not the erasing in update() or
    // killAll().
    for (auto& t : tweens_)
        if (t->id == id && !t->dead) return t.get();
    return nullptr;
}

bool TweenManager::alive(const Tween& t) const {
    // An object marked for destruction counts as gone already, so nothing moves it in the
    // meantime.
    if (t.dead || !t.target || t.target->destroyPending()) return false;
    // hasOwner tells a tween that never had an owner from one whose owner is gone; the empty
    // handle alone looks the same in both cases.
    if (t.hasOwner && (!t.owner || t.owner->destroyPending())) return false;
    return true;
}

TweenRef TweenManager::add(SceneObject& target, float duration, TweenDriver driver) {
    auto t = std::make_unique<Tween>();
    // Ids only go up, so a ref to an ended tween cannot reach a newer one.
    t->id = nextId_++;
    t->target = Handle<SceneObject>(&target);
    t->driver = std::move(driver);
    t->duration = duration;
    // A tween added while passDone_ is false sits out the next pass, where step() only clears the
    // mark; one added after update() has set the flag moves in the very next pass.
    t->fresh = !passDone_;
    tweens_.push_back(std::move(t));
    return TweenRef(this, tweens_.back()->id);
}

// Cycles an incremental loop has carried the value on by; other loops start over.
static int carried(LoopType type, int cycle) { return type == LoopType::Incremental ? cycle : 0; }

void TweenManager::finish(Tween& t) {
    if (!alive(t)) { t.dead = true; return; }
    // begin() records the starting value that apply() works from, so it must run even for a tween
    // finished during its delay. onStart is not called on this path.
    if (!t.started) { t.started = true; t.driver.begin(); }
    // An even number of yoyo loops ends where it began: with 2, cycle 0 goes out and cycle 1 comes
    // back, so the final value is 0. An endless yoyo is finished at its far end.
    bool yoyoBack = t.loopType == LoopType::Yoyo && t.loops > 0 && t.loops % 2 == 0;
    // Cycles count from 0: an incremental tween from 0 to 10 with 3 loops gets cycle 2 and lands
    // on 10 x (1 + 2) = 30. An endless one ends the cycle it is in.
    t.driver.apply(yoyoBack ? 0.f : 1.f, carried(t.loopType, t.loops > 0 ? t.loops - 1 : t.cycle));
    t.dead = true;
    if (t.onComplete) {
        // The tween is already dead and its callback moved to a local, so f may kill this object's
        // tweens or clear the manager without finishing this one twice or destroying the function
        // that is running.
        auto f = std::move(t.onComplete);
        f();
    }
}

void TweenManager::step(Tween& t, float dt, std::vector<std::function<void()>>& done) {
    if (t.fresh) { t.fresh = false; return; }
    if (t.paused) return;
    double left = dt;
    if (t.delayLeft > 0) {
        t.delayLeft -= left;
        if (t.delayLeft > 1e-6) return;  // float frame times: 12 x 1/60 is a hair short of 0.2
        // What the frame has beyond the delay goes into the motion: a delay of 0.25 at 0.1 a frame
        // ends in the third pass with 0.05 left over. The max() covers a delay that ended a hair
        // early, where the rest would be negative.
        left = std::max(0.0, -t.delayLeft);
        t.delayLeft = 0;
    }
    if (!t.started) {
        t.started = true;
        // Called after the delay, not in add(), so the tween sets out from where the object is by
        // then.
        float distance = t.driver.begin();
        // Until now duration held a speed in units per second: a distance of 10 at 2 takes 5
        // seconds. A speed of zero or less gives a zero-length tween.
        if (t.speedBased) t.duration = t.duration > 0 ? distance / t.duration : 0;
        if (t.onStart) t.onStart();
        // onStart may have killed the tween or destroyed its target or owner.
        if (!alive(t)) return;
    }
    t.elapsed += left;
    // One long frame can end several cycles: with a duration of 0.1 and 0.25 elapsed, cycles 0 and
    // 1 end here and cycle 2 is applied at 0.05, halfway.
    for (;;) {
        double d = t.duration;
        if (d > 1e-9 && t.elapsed < d - 1e-6) {
            float p = float(t.elapsed / d);
            bool back = t.loopType == LoopType::Yoyo && (t.cycle % 2 == 1);
            // On the way back the ease is given 1 - p, so the path out is retraced: a quarter of
            // the way back InQuad gives 0.5625, its value three quarters of the way out.
            t.driver.apply(back ? applyEase(t.ease, 1 - p) : applyEase(t.ease, p), carried(t.loopType, t.cycle));
            return;
        }
        bool back = t.loopType == LoopType::Yoyo && (t.cycle % 2 == 1);
        t.driver.apply(back ? 0.f : 1.f, carried(t.loopType, t.cycle));
        ++t.cycle;
        if (t.loops > 0 && t.cycle >= t.loops) {
            t.dead = true;
            // Handed to update() to run after the pass, because a callback may change tweens_
            // while it is still being walked.
            if (t.onComplete) done.push_back(std::move(t.onComplete));
            return;
        }
        // Without this return the loop would not end, as taking away a zero d never brings elapsed
        // below it.
        if (d <= 1e-9) { t.elapsed = 0; return; }  // an endless zero-length loop: one cycle a frame
        t.elapsed -= d;
    }
}

void TweenManager::update(float dt) {
    passDone_ = true;
    std::vector<std::function<void()>> done;
    size_t n = tweens_.size();  // tweens added by completions wait for the next pass
    for (size_t i = 0; i < n; ++i) {
        // onStart may add tweens during the walk. The index stays good when the vector grows, and
        // t refers to the Tween itself, which does not move.
        Tween& t = *tweens_[i];
        // A tween whose target or owner has gone ends without its onComplete.
        if (!alive(t)) { t.dead = true; continue; }
        step(t, dt, done);
    }
    // Erased before the completions run: by then nothing walks tweens_, so they are free to add
    // tweens or call killAll().
    std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->dead; });
    for (auto& f : done) f();
}

// A paused tween keeps its remaining delay too, since step() returns before counting it. The
// result counts only the tweens this call changed.
int TweenManager::pause(const SceneObject& target) {
    int n = 0;
    for (auto& t : tweens_)
        if (!t->dead && t->target.id() == target.id() && !t->paused) { t->paused = true; ++n; }
    return n;
}

int TweenManager::resume(const SceneObject& target) {
    int n = 0;
    for (auto& t : tweens_)
        if (!t->dead && t->target.id() == target.id() && t->paused) { t->paused = false; ++n; }
    return n;
}

int TweenManager::kill(const SceneObject& target, bool complete) {
    int n = 0;
    // Gathered first, because finish() runs onComplete, which may add tweens and move the vector's
    // storage.
    std::vector<Tween*> victims;
    for (auto& t : tweens_)
        if (!t->dead && t->target.id() == target.id()) victims.push_back(t.get());
    for (Tween* t : victims) {
        ++n;
        // A victim that an earlier victim's callback has killed is still counted, but finish()
        // then applies nothing to it.
        if (complete) finish(*t);
        else t->dead = true;
    }
    return n;
}

int TweenManager::count(const SceneObject& target) const {
    return int(std::count_if(tweens_.begin(), tweens_.end(), [&](auto& t) { return !t->dead && t->target.id() == target.id(); }));
}

int TweenManager::pausedCount(const SceneObject& target) const {
    return int(std::count_if(tweens_.begin(), tweens_.end(),
                             [&](auto& t) { return !t->dead && t->paused && t->target.id() == target.id(); }));
}

// Unlike kill(), this frees the tweens at once, and no onComplete runs.
void TweenManager::killAll() { tweens_.clear(); }

// ---------------------------------------------------------------- kinds

// One driver moves every transform value a tween can move: the position (world
// or local), the euler angles (world or local, the shortest way round) or the
// scale, towards `to` on all axes or on one (the others are left to whatever
// else moves them), optionally hopping on the way (jump).

enum class Value { Position, LocalPosition, Rotation, LocalRotation, Scale };

static Vec3 read(const Transform& tr, Value v) {
    switch (v) {
        case Value::Position: return tr.position();
        case Value::LocalPosition: return tr.localPosition;
        case Value::Rotation: return tr.eulerAngles();
        case Value::LocalRotation: return tr.localEulerAngles;
        case Value::Scale: return tr.localScale;
    }
    return {};
}

static void write(Transform& tr, Value v, Vec3 x) {
    switch (v) {
        case Value::Position: tr.setPosition(x); break;
        case Value::LocalPosition: tr.localPosition = x; break;
        case Value::Rotation: tr.setEulerAngles(x); break;
        case Value::LocalRotation: tr.localEulerAngles = x; break;
        case Value::Scale: tr.localScale = x; break;
    }
}

static float shortestDelta(float from, float to) {
    // fmod keeps the sign of the difference, so d lies between -360 and 360 before it is brought
    // into (-180, 180]. From 350 to 10 it is -340, which becomes 20; an exact half turn comes out
    // as +180.
    float d = std::fmod(to - from, 360.f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

// One axis of a vector by number (0 x, 1 y, 2 z). Indexing past &v.x would
// read outside the member it points at, which an optimiser may take at its word.
static float& axisOf(Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

struct Hops {
    float height = 0;
    int count = 0;  // 0: no hops
};

static TweenDriver transformDriver(SceneObject& go, Value value, Vec3 to, int axis = -1, Hops hops = {}) {
    struct State {
        Vec3 from, to;
    };
    Handle<SceneObject> h(&go);
    // Shared by both functions below: the first records the start and settles the target, the
    // second reads them at each step. Both reach the object through a handle and do nothing once
    // it is gone.
    auto s = std::make_shared<State>();
    s->to = to;
    bool turns = value == Value::Rotation || value == Value::LocalRotation;
    return TweenDriver{
        [h, s, value, axis, turns] {
            SceneObject* g = h.get();
            if (!g) return 0.f;
            s->from = read(g->transform, value);
            // For one axis the target starts as a copy of the current value, so the other axes add
            // nothing to the distance.
            Vec3 target = s->from;
            if (axis < 0) target = s->to;
            else axisOf(target, axis) = axisOf(s->to, axis);
            // The target is rewritten as start plus shortest turn and may leave the 0 to 360
            // range: from 350 to 10 the tween runs up to 370 instead of back through 180.
            if (turns)
                target = {s->from.x + shortestDelta(s->from.x, target.x), s->from.y + shortestDelta(s->from.y, target.y),
                          s->from.z + shortestDelta(s->from.z, target.z)};
            s->to = target;
            return distance(s->from, s->to);
        },
        [h, s, value, axis, hops](float t, int cycle) {
            SceneObject* g = h.get();
            if (!g) return;
            if (hops.count > 0) cycle = 0;  // a jump lands where it was sent, whatever its loops
            // Incremental loops carry on from where the last cycle ended.
            Vec3 v = s->from + (s->to - s->from) * (t + float(cycle));
            // Each hop is a parabola on top of the straight path, zero at both ends and `height`
            // in the middle. With 2 hops, t = 0.25 gives phase 0.5 and 4 x 0.5 x 0.5 = 1, the full
            // height. t is already eased, so the hops follow the ease.
            if (hops.count > 0 && t < 1) {
                float phase = t * float(hops.count);
                phase -= std::floor(phase);
                v.y += hops.height * 4 * phase * (1 - phase);
            }
            if (axis >= 0) {  // one axis: whatever moves the others keeps them
                // Read afresh at each step, so moveX and moveY can run on one object together.
                Vec3 now = read(g->transform, value);
                axisOf(now, axis) = axisOf(v, axis);
                v = now;
            }
            write(g->transform, value, v);
        }};
}

TweenRef TweenManager::move(SceneObject& go, Vec3 to, float d) { return add(go, d, transformDriver(go, Value::Position, to)); }
// The zeros are fillers: with an axis given, the driver takes only that component of the target.
TweenRef TweenManager::moveX(SceneObject& go, float x, float d) { return add(go, d, transformDriver(go, Value::Position, {x, 0, 0}, 0)); }
TweenRef TweenManager::moveY(SceneObject& go, float y, float d) { return add(go, d, transformDriver(go, Value::Position, {0, y, 0}, 1)); }
TweenRef TweenManager::moveZ(SceneObject& go, float z, float d) { return add(go, d, transformDriver(go, Value::Position, {0, 0, z}, 2)); }
TweenRef TweenManager::localMove(SceneObject& go, Vec3 to, float d) { return add(go, d, transformDriver(go, Value::LocalPosition, to)); }
TweenRef TweenManager::localMoveX(SceneObject& go, float x, float d) {
    return add(go, d, transformDriver(go, Value::LocalPosition, {x, 0, 0}, 0));
}
TweenRef TweenManager::localMoveY(SceneObject& go, float y, float d) {
    return add(go, d, transformDriver(go, Value::LocalPosition, {0, y, 0}, 1));
}
TweenRef TweenManager::rotate(SceneObject& go, Vec3 e, float d) { return add(go, d, transformDriver(go, Value::Rotation, e)); }
TweenRef TweenManager::localRotate(SceneObject& go, Vec3 e, float d) { return add(go, d, transformDriver(go, Value::LocalRotation, e)); }
TweenRef TweenManager::scale(SceneObject& go, Vec3 to, float d) {
    // Told the final scale when the tween is requested, before any delay or first step.
    if (onScale_) onScale_(go, to);
    return add(go, d, transformDriver(go, Value::Scale, to));
}

// Jumps `count` times with `height` on the way to `to` (world position).
TweenRef TweenManager::jump(SceneObject& go, Vec3 to, float height, int count, float d) {
    // At least one hop, because a count of 0 means no hops to the driver.
    return add(go, d, transformDriver(go, Value::Position, to, -1, Hops{height, count < 1 ? 1 : count}));
}

// The start colour is read when the tween begins. The distance is a fixed 1, so a speed-based
// tween takes 1 / d seconds, and the cycle is ignored, so incremental loops repeat the same
// change.
template <class C>
static TweenDriver colorDriver(C& c, Color to) {
    Handle<C> h(&c);
    auto from = std::make_shared<Color>();
    return TweenDriver{[h, from] {
                           if (C* r = h.get()) *from = r->color;
                           return 1.f;
                       },
                       [h, from, to](float t, int) {
                           if (C* r = h.get()) r->color = lerp(*from, to, t);
                       }};
}

TweenRef TweenManager::color(SpriteRenderer& sr, Color to, float d) { return add(sr.sceneObject(), d, colorDriver(sr, to)); }
TweenRef TweenManager::color(Image& im, Color to, float d) { return add(im.sceneObject(), d, colorDriver(im, to)); }

TweenRef TweenManager::fade(SpriteRenderer& sr, float alpha, float d) {
    Handle<SpriteRenderer> h(&sr);
    auto from = std::make_shared<float>(0.f);
    return add(sr.sceneObject(), d,
               TweenDriver{[h, from] {
                               if (auto* r = h.get()) *from = r->color.a;
                               return 1.f;
                           },
                           [h, from, alpha](float t, int) {
                               // Writes alpha alone, so red, green and blue can be changed by
                               // others during the fade.
                               if (auto* r = h.get()) r->color.a = lerp(*from, alpha, t);
                           }});
}

// The driver does all the work here; the target decides how long the tween lives and which
// pause(), resume() and kill() calls reach it.
TweenRef TweenManager::custom(SceneObject& target, float d, TweenDriver driver) { return add(target, d, std::move(driver)); }

}  // namespace eng
