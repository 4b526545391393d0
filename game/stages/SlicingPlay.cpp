// How the built-in player slices: it watches the tomatoes in the air, picks
// one well in view, guesses where it will be a moment later and swipes quickly
// through that point, now from the left, now from the right, until the stage
// shows its buttons; then it presses next.
#include <cmath>

#include "physics/Physics.h"
#include "frame/Scenes.h"
#include "play/AutoPlayer.h"
#include "stages/Fruit.h"
#include "stages/Slicing.h"

namespace pizza {

namespace {

using eng::Vec2;
using eng::Vec3;

class SlicingPlay : public ScenePlay {
public:
    void think(AutoPlayer& p) override {
        if (p.sceneTime() < 1.2) return p.wait(0.2f);  // the curtain opens
        if (p.visible("NextBtn")) return finish(p);
        shots(p);
        if (eng::SceneObject* t = pick(p)) return swipe(p, *t);
        p.wait(0.05f);
    }

private:
    static constexpr float kSwipeTime = 0.15f;   // a quick flick
    static constexpr float kSwipeLength = 3.2f;  // world units: about 21 a second

    // The tomato to go for: in the air, well inside the 3:2 view, the highest first.
    static eng::SceneObject* pick(AutoPlayer& p) {
        eng::SceneObject* best = nullptr;
        for (Fruit* f : p.engine().world().all<Fruit>()) {
            eng::SceneObject& go = f->sceneObject();
            Vec3 at = go.transform.position();
            if (!go.activeInTree() || go.destroyPending() || std::abs(at.x) > 4.2f || at.y < -2.f || at.y > 2.f) continue;
            if (!best || at.y > best->transform.position().y) best = &go;
        }
        return best;
    }

    // Where the tomato will be after `t` seconds, as its flight shows.
    static Vec2 ahead(AutoPlayer& p, eng::SceneObject& tomato, float t) {
        Vec2 at = tomato.transform.position().xy();
        auto* body = tomato.getComponent<eng::Rigidbody2D>();
        if (!body) return at;
        Vec2 g = p.engine().physics().gravity2D * body->gravityScale;
        return at + body->velocity * t + g * (0.5f * t * t);
    }

    void swipe(AutoPlayer& p, eng::SceneObject& tomato) {
        // The blade is cutting from the second frame of the swipe; aim its middle.
        Vec2 c = ahead(p, tomato, kSwipeTime * 0.5f + 2.f / 60.f);
        float a = p.random().range(-25.f, 25.f) * eng::kDegToRad;
        float dir = fromLeft_ ? 1.f : -1.f;
        fromLeft_ = !fromLeft_;
        Vec2 half{eng::cos(a) * kSwipeLength * 0.5f * dir, eng::sin(a) * kSwipeLength * 0.5f};
        Vec2 from = c - half, to = c + half;
        p.stroke({p.toScreen({from.x, from.y, 0}), p.toScreen({c.x, c.y, 0}), p.toScreen({to.x, to.y, 0})}, kSwipeTime);
        if (swipes_++ == 0) p.screenshot("swipe");  // the trail still fading behind the blade
    }

    void shots(AutoPlayer& p) {
        Slicing* stage = p.stage<Slicing>();
        if (!shotFlight_ && p.engine().world().all<Fruit>().size() >= 2) {
            shotFlight_ = true;
            p.screenshot("flight");
        }
        if (!shotCut_ && stage && stage->fill() > 0) {
            shotCut_ = true;
            p.screenshot("cut");  // the splash and the halves
        }
    }

    void finish(AutoPlayer& p) {
        if (pressedNext_) return p.wait(0.5f);
        pressedNext_ = true;
        p.wait(0.5f);  // the celebration
        p.screenshot("done");
        p.tapUi("NextBtn");
    }

    bool fromLeft_ = true;
    int swipes_ = 0;
    bool shotFlight_ = false, shotCut_ = false, pressedNext_ = false;
};

}  // namespace

void registerSlicingPlay() {
    AutoPlayer::registerPlay(scene::Slicing, [] { return std::make_unique<SlicingPlay>(); });
}

}  // namespace pizza
