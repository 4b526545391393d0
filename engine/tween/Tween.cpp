// The tween pass and the kinds of tween.
#include "tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "render/Sprites.h"
#include "ui/Ui.h"

namespace eng {

// ---------------------------------------------------------------- easing

float applyEase(Ease e, float t) {
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InOutSine: return -(std::cos(3.14159265f * t) - 1) / 2;
        case Ease::OutCubic: { float u = t - 1; return u * u * u + 1; }
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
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
    if (auto* t = m_ ? m_->find(id_) : nullptr) t->ease = e;
    return *this;
}
TweenRef& TweenRef::setDelay(float s) {
    if (auto* t = m_ ? m_->find(id_) : nullptr) { t->delay = s; t->delayLeft = s; }
    return *this;
}
TweenRef& TweenRef::setLoops(int n, LoopType type) {
    if (auto* t = m_ ? m_->find(id_) : nullptr) { t->loops = n == 0 ? 1 : n; t->loopType = type; }
    return *this;
}
TweenRef& TweenRef::setSpeedBased(bool on) {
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
        t->owner = Handle<Component>(owner);
        t->hasOwner = true;
        t->onComplete = std::move(f);
    }
    return *this;
}
void TweenRef::kill(bool complete) {
    auto* t = m_ ? m_->find(id_) : nullptr;
    if (!t) return;
    if (complete) m_->finish(*t);
    else t->dead = true;
}
bool TweenRef::active() const {
    auto* t = m_ ? m_->find(id_) : nullptr;
    return t && m_->alive(*t);
}

// ---------------------------------------------------------------- manager

TweenManager::Tween* TweenManager::find(uint64_t id) {
    for (auto& t : tweens_)
        if (t->id == id && !t->dead) return t.get();
    return nullptr;
}

bool TweenManager::alive(const Tween& t) const {
    if (t.dead || !t.target || t.target->destroyPending()) return false;
    if (t.hasOwner && (!t.owner || t.owner->destroyPending())) return false;
    return true;
}

TweenRef TweenManager::add(SceneObject& target, float duration, TweenDriver driver) {
    auto t = std::make_unique<Tween>();
    t->id = nextId_++;
    t->target = Handle<SceneObject>(&target);
    t->driver = std::move(driver);
    t->duration = duration;
    t->fresh = !passDone_;
    tweens_.push_back(std::move(t));
    return TweenRef(this, tweens_.back()->id);
}

// Cycles an incremental loop has carried the value on by; other loops start over.
static int carried(LoopType type, int cycle) { return type == LoopType::Incremental ? cycle : 0; }

void TweenManager::finish(Tween& t) {
    if (!alive(t)) { t.dead = true; return; }
    if (!t.started) { t.started = true; t.driver.begin(); }
    bool yoyoBack = t.loopType == LoopType::Yoyo && t.loops > 0 && t.loops % 2 == 0;
    t.driver.apply(yoyoBack ? 0.f : 1.f, carried(t.loopType, t.loops > 0 ? t.loops - 1 : t.cycle));
    t.dead = true;
    if (t.onComplete) {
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
        left = std::max(0.0, -t.delayLeft);
        t.delayLeft = 0;
    }
    if (!t.started) {
        t.started = true;
        float distance = t.driver.begin();
        if (t.speedBased) t.duration = t.duration > 0 ? distance / t.duration : 0;
        if (t.onStart) t.onStart();
        if (!alive(t)) return;
    }
    t.elapsed += left;
    for (;;) {
        double d = t.duration;
        if (d > 1e-9 && t.elapsed < d - 1e-6) {
            float p = float(t.elapsed / d);
            bool back = t.loopType == LoopType::Yoyo && (t.cycle % 2 == 1);
            t.driver.apply(back ? applyEase(t.ease, 1 - p) : applyEase(t.ease, p), carried(t.loopType, t.cycle));
            return;
        }
        bool back = t.loopType == LoopType::Yoyo && (t.cycle % 2 == 1);
        t.driver.apply(back ? 0.f : 1.f, carried(t.loopType, t.cycle));
        ++t.cycle;
        if (t.loops > 0 && t.cycle >= t.loops) {
            t.dead = true;
            if (t.onComplete) done.push_back(std::move(t.onComplete));
            return;
        }
        if (d <= 1e-9) { t.elapsed = 0; return; }  // an endless zero-length loop: one cycle a frame
        t.elapsed -= d;
    }
}

void TweenManager::update(float dt) {
    passDone_ = true;
    std::vector<std::function<void()>> done;
    size_t n = tweens_.size();  // tweens added by completions wait for the next pass
    for (size_t i = 0; i < n; ++i) {
        Tween& t = *tweens_[i];
        if (!alive(t)) { t.dead = true; continue; }
        step(t, dt, done);
    }
    std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->dead; });
    for (auto& f : done) f();
}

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
    std::vector<Tween*> victims;
    for (auto& t : tweens_)
        if (!t->dead && t->target.id() == target.id()) victims.push_back(t.get());
    for (Tween* t : victims) {
        ++n;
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

void TweenManager::killAll() { tweens_.clear(); }

// ---------------------------------------------------------------- kinds

namespace {

struct VecState {
    Vec3 from, to;
};

// Moves one value of a transform between its start and `to`.
template <class Get, class Set>
TweenDriver vecDriver(Handle<SceneObject> h, Vec3 to, Get get, Set set) {
    auto s = std::make_shared<VecState>();
    s->to = to;
    return TweenDriver{
        [h, s, get] {
            if (SceneObject* g = h.get()) s->from = get(*g);
            return distance(s->from, s->to);
        },
        [h, s, set](float t, int cycle) {
            if (SceneObject* g = h.get()) set(*g, s->from + (s->to - s->from) * (t + float(cycle)), t, cycle, *s);
        }};
}

}  // namespace

static TweenDriver positionDriver(SceneObject& go, Vec3 to, bool local, int axis) {
    Handle<SceneObject> h(&go);
    auto s = std::make_shared<VecState>();
    s->to = to;
    auto get = [local](SceneObject& g) { return local ? g.transform.localPosition : g.transform.position(); };
    return TweenDriver{
        [h, s, get, axis] {
            SceneObject* g = h.get();
            if (!g) return 0.f;
            s->from = get(*g);
            Vec3 target = s->from;
            if (axis < 0) target = s->to;
            else (&target.x)[axis] = (&s->to.x)[axis];
            s->to = target;
            return distance(s->from, s->to);
        },
        [h, s, get, local, axis](float t, int cycle) {
            SceneObject* g = h.get();
            if (!g) return;
            Vec3 delta = s->to - s->from;
            // Incremental loops carry on from where the last cycle ended.
            Vec3 v = s->from + delta * (t + float(cycle));
            if (axis >= 0) {  // one axis: whatever moves the others keeps them
                Vec3 now = get(*g);
                (&now.x)[axis] = (&v.x)[axis];
                v = now;
            }
            if (local) g->transform.localPosition = v;
            else g->transform.setPosition(v);
        }};
}

TweenRef TweenManager::move(SceneObject& go, Vec3 to, float d) { return add(go, d, positionDriver(go, to, false, -1)); }
TweenRef TweenManager::moveX(SceneObject& go, float x, float d) { return add(go, d, positionDriver(go, {x, 0, 0}, false, 0)); }
TweenRef TweenManager::moveY(SceneObject& go, float y, float d) { return add(go, d, positionDriver(go, {0, y, 0}, false, 1)); }
TweenRef TweenManager::moveZ(SceneObject& go, float z, float d) { return add(go, d, positionDriver(go, {0, 0, z}, false, 2)); }
TweenRef TweenManager::localMove(SceneObject& go, Vec3 to, float d) { return add(go, d, positionDriver(go, to, true, -1)); }
TweenRef TweenManager::localMoveX(SceneObject& go, float x, float d) { return add(go, d, positionDriver(go, {x, 0, 0}, true, 0)); }
TweenRef TweenManager::localMoveY(SceneObject& go, float y, float d) { return add(go, d, positionDriver(go, {0, y, 0}, true, 1)); }

static float shortestDelta(float from, float to) {
    float d = std::fmod(to - from, 360.f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

static TweenDriver rotationDriver(SceneObject& go, Vec3 to, bool local) {
    Handle<SceneObject> h(&go);
    auto s = std::make_shared<VecState>();
    s->to = to;
    return TweenDriver{
        [h, s, local] {
            SceneObject* g = h.get();
            if (!g) return 0.f;
            s->from = local ? g->transform.localEulerAngles : g->transform.eulerAngles();
            s->to = {s->from.x + shortestDelta(s->from.x, s->to.x), s->from.y + shortestDelta(s->from.y, s->to.y),
                     s->from.z + shortestDelta(s->from.z, s->to.z)};
            return distance(s->from, s->to);
        },
        [h, s, local](float t, int cycle) {
            SceneObject* g = h.get();
            if (!g) return;
            Vec3 v = s->from + (s->to - s->from) * (t + float(cycle));
            if (local) g->transform.localEulerAngles = v;
            else g->transform.setEulerAngles(v);
        }};
}

TweenRef TweenManager::rotate(SceneObject& go, Vec3 e, float d) { return add(go, d, rotationDriver(go, e, false)); }
TweenRef TweenManager::localRotate(SceneObject& go, Vec3 e, float d) { return add(go, d, rotationDriver(go, e, true)); }

TweenRef TweenManager::scale(SceneObject& go, Vec3 to, float d) {
    Handle<SceneObject> h(&go);
    auto s = std::make_shared<VecState>();
    s->to = to;
    return add(go, d,
               TweenDriver{[h, s] {
                               if (SceneObject* g = h.get()) s->from = g->transform.localScale;
                               return distance(s->from, s->to);
                           },
                           [h, s](float t, int cycle) {
                               if (SceneObject* g = h.get())
                                   g->transform.localScale = s->from + (s->to - s->from) * (t + float(cycle));
                           }});
}

TweenRef TweenManager::jump(SceneObject& go, Vec3 to, float height, int count, float d) {
    Handle<SceneObject> h(&go);
    auto s = std::make_shared<VecState>();
    s->to = to;
    int jumps = count < 1 ? 1 : count;
    return add(go, d,
               TweenDriver{[h, s] {
                               if (SceneObject* g = h.get()) s->from = g->transform.position();
                               return distance(s->from, s->to);
                           },
                           [h, s, height, jumps](float t, int) {
                               SceneObject* g = h.get();
                               if (!g) return;
                               Vec3 v = lerp(s->from, s->to, t);
                               float phase = t * float(jumps);
                               phase -= std::floor(phase);
                               if (t < 1) v.y += height * 4 * phase * (1 - phase);
                               g->transform.setPosition(v);
                           }});
}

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
                               if (auto* r = h.get()) r->color.a = lerp(*from, alpha, t);
                           }});
}

TweenRef TweenManager::custom(SceneObject& target, float d, TweenDriver driver) { return add(target, d, std::move(driver)); }

}  // namespace eng
