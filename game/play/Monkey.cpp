/*
 * Feeds the game random touches, drags, holds and back keys, and registers the plays of every
 * scene for the built-in player. The random input advances once per frame through a hook on the
 * engine: a gesture runs for a counted number of frames, then a pause is counted down in the same
 * variable. The same seed gives the same sequence of random choices.
 */
#include "play/Monkey.h"

#include "Subsystems.h"
#include "scene/SceneManager.h"
#include "play/AutoPlayer.h"

namespace pizza {

Monkey::Monkey(eng::Engine& engine, uint64_t seed, const std::string& scene)
    : engine_(engine), rng_(seed ^ 0x6d6f6e6b6579ull) {
    engine_.onFrameStart([this] { frame(); });
    keepGoing(engine_, scene);
}

void Monkey::keepGoing(eng::Engine& engine, const std::string& scene) {
    if (!scene.empty()) engine.scenes().keepTo(scene);
    std::string again = scene.empty() ? engine.scenes().buildList().front() : scene;
    // Returning to a scene takes the place of quitting, so a run goes on after the game asks to
    // exit.
    engine.onQuit([&engine, again] {
        engine.scenes().load(again);
        return true;
    });
}

void Monkey::frame() {
    eng::Platform& p = engine_.platform();
    float w = float(p.width()), h = float(p.height());
    auto send = [&](eng::InputEvent::Kind k) {
        eng::InputEvent e;
        e.kind = k;
        e.pos = at_;
        engine_.inject(e);
    };
    if (down_) {
        // The finger may slide up to 20 pixels past each edge.
        at_ = {std::clamp(at_.x + velocity_.x, -20.f, w + 20), std::clamp(at_.y + velocity_.y, -20.f, h + 20)};
        send(eng::InputEvent::Kind::PointerMove);
        if (--framesLeft_ <= 0) {
            send(eng::InputEvent::Kind::PointerUp);
            down_ = false;
            framesLeft_ = rng_.range(2, 40);  // a pause before the next gesture
        }
        return;
    }
    if (--framesLeft_ > 0) return;
    int what = rng_.range(0, 100);
    if (what < 3) {
        eng::InputEvent e;
        e.kind = eng::InputEvent::Kind::Back;
        engine_.inject(e);
        framesLeft_ = rng_.range(10, 60);
        return;
    }
    at_ = {rng_.range(0.f, w), rng_.range(0.f, h)};
    // Taps, drags and long holds.
    velocity_ = what < 50 ? eng::Vec2{0, 0} : eng::Vec2{rng_.range(-25.f, 25.f), rng_.range(-25.f, 25.f)};
    // One draw decides both values: below 40 a short tap, 40 to 49 a long hold, from 50 a long
    // drag.
    framesLeft_ = what < 40 ? rng_.range(1, 8) : rng_.range(10, 240);
    down_ = true;
    send(eng::InputEvent::Kind::PointerDown);
}

void registerPlays() {
    // Later calls do nothing, so callers need not coordinate.
    static bool done = false;
    if (done) return;
    done = true;
    registerFramePlays();
    registerCleaningPlays();
    registerCashierPlays();
    registerKitchenPlays();
    registerSpinWheelPlays();
    registerOvenPlays();
    registerToppingPlays();
    registerSlicingPlays();
}

}  // namespace pizza
