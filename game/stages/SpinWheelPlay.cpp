// How the built-in player plays the bonus wheel: it steers the cross-hair with
// the joystick to a spot on the wheel, watches the pizzas come round, and
// throws when one has come well under the cross-hair. Asked for mistakes, it
// now and then throws at the wrong moment, and takes a second go once.
#include <cmath>
#include <optional>

#include "physics/Physics.h"
#include "frame/Scenes.h"
#include "play/AutoPlayer.h"
#include "stages/SpinWheel.h"

namespace pizza {

namespace {

using eng::Vec2;
using eng::Vec3;

class SpinWheelPlay : public ScenePlay {
public:
    void think(AutoPlayer& p) override {
        if (p.sceneTime() < 1.2) return p.wait(0.2f);  // the curtain opens
        SpinWheel* stage = p.stage<SpinWheel>();
        if (!stage) return p.wait(0.5f);
        if (p.visible("NextBtn")) return leave(p, *stage);
        if (stage->throwing()) return p.wait(kFrame);
        if (landed_ < stage->forksThrown()) return lookAtLanding(p, *stage);
        if (!aimed_) return aim(p, *stage);
        watchAndThrow(p, *stage);
    }

private:
    static constexpr float kFrame = 1.f / 60.f;
    // The finger is held out past the knob's reach: the knob stays at its edge
    // and the cross-hair goes twice as fast as at the edge itself.
    static constexpr float kFingerOffset = 1.2f;

    // A new spot on the upper half of the wheel, then the joystick until the
    // cross-hair is there.
    void aim(AutoPlayer& p, SpinWheel& stage) {
        if (!target_) {
            float a = p.random().range(40.f, 140.f) * eng::kDegToRad;
            float r = p.random().range(0.8f, 1.4f);
            target_ = Vec3{SpinWheel::kAimCentre.x + r * eng::cos(a), SpinWheel::kAimCentre.y + r * eng::sin(a), 0};
        }
        eng::SceneObject* aim = stage.CrossArrow.get();
        if (!aim) return p.wait(0.5f);
        Vec3 at = aim->transform.position();
        Vec3 to = *target_ - Vec3{at.x, at.y, 0};
        float d = to.length();
        if (d < 0.08f || steers_ > 4) {
            aimed_ = true;
            steers_ = 0;
            return p.wait(kFrame);
        }
        ++steers_;
        Vec3 offset = to * (kFingerOffset / d);
        Vec2 knob = p.toScreen(SpinWheel::kJoystickCentre);
        Vec2 held = p.toScreen(SpinWheel::kJoystickCentre + offset);
        float hold = d / kFingerOffset;
        p.press(knob);
        p.moveFinger(knob, held, 0.1f);
        if (!shotAiming_) {
            shotAiming_ = true;
            p.moveFinger(held, held, hold * 0.5f);
            p.screenshot("aiming");
            p.moveFinger(held, held, hold * 0.5f - 0.05f);
        } else {
            p.moveFinger(held, held, hold - 0.05f);
        }
        p.release(held);
    }

    // Throws once a pizza not yet hit has been under the cross-hair a moment,
    // so the fork lands well inside it while the wheel turns on.
    void watchAndThrow(AutoPlayer& p, SpinWheel& stage) {
        eng::SceneObject* seg = stage.segmentUnderCrossHair();
        bool pizza = seg && SpinWheel::isPizzaSegment(seg->name());
        if (seg != watched_) {
            watched_ = seg;
            since_ = p.sceneTime();
        }
        if (!decided_) {
            decided_ = true;
            careless_ = p.options().mistakes && p.random().range(0, 4) == 0;
            watchStart_ = p.sceneTime();
        }
        bool ready = pizza && p.sceneTime() - since_ >= 0.2;
        if (careless_ || ready || p.sceneTime() - watchStart_ > 12) return throwFork(p);
        p.wait(kFrame);
    }

    void throwFork(AutoPlayer& p) {
        if (!p.tapUi("ThrowBtn")) return p.wait(0.2f);
        decided_ = false;
        // Now and then a new spot for the next fork.
        if (p.random().range(0, 3) == 0) {
            aimed_ = false;
            target_.reset();
        }
    }

    // A look at the fork in the wheel (and at the celebration of a hit).
    void lookAtLanding(AutoPlayer& p, SpinWheel& stage) {
        landed_ = stage.forksThrown();
        bool hit = stage.hits() > hits_;
        hits_ = stage.hits();
        if (hit && !shotHit_) {
            shotHit_ = true;
            p.wait(0.3f);
            p.screenshot("hit");
        } else if (landed_ == 3 && !shotForks_) {
            shotForks_ = true;
            p.wait(0.5f);
            p.screenshot("forks_in_wheel");
        }
        p.wait(kFrame);
    }

    void leave(AutoPlayer& p, SpinWheel& stage) {
        if (left_) return p.wait(0.5f);
        left_ = true;
        p.wait(0.4f);
        p.screenshot(stage.hits() == SpinWheel::kHitsToWin ? "all_hit" : "throwing_over");
        bool again = p.options().mistakes && p.firstVisit() && stage.hits() < SpinWheel::kHitsToWin;
        p.tapUi(again ? "RetryBtn" : "NextBtn");
        p.wait(0.5f);
    }

    std::optional<Vec3> target_;
    bool aimed_ = false, decided_ = false, careless_ = false, left_ = false;
    bool shotAiming_ = false, shotHit_ = false, shotForks_ = false;
    int steers_ = 0, landed_ = 0, hits_ = 0;
    eng::SceneObject* watched_ = nullptr;
    double since_ = 0, watchStart_ = 0;
};

}  // namespace

void registerSpinWheelPlay() {
    AutoPlayer::registerPlay(scene::Spinwheel, [] { return std::make_unique<SpinWheelPlay>(); });
}

}  // namespace pizza
