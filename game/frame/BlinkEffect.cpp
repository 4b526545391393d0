// The flicker.
#include "frame/BlinkEffect.h"

#include "Engine.h"
#include "core/Random.h"
#include "render/Sprites.h"

namespace pizza {

// Switches the sprite's colour between transparent and opaque white in an endless routine that
// start launches; `time` holds the latest wait, drawn afresh before each pause, and the renderer
// is looked up again at every switch.
void BlinkEffect::reflect(eng::TypeBuilder<BlinkEffect>& t) { t.field("time", &BlinkEffect::time); }

void BlinkEffect::start() { startRoutine(blink()); }

eng::Routine BlinkEffect::blink() {
    for (;;) {
        if (auto* sr = sceneObject().getComponent<eng::SpriteRenderer>()) sr->color = {1, 1, 1, 0};
        time = eng::random().range(0.f, 1.f);
        co_await eng::wait(time);
        if (auto* sr = sceneObject().getComponent<eng::SpriteRenderer>()) sr->color = {1, 1, 1, 1};
        time = eng::random().range(0.f, 1.f);
        co_await eng::wait(time);
    }
}

}  // namespace pizza
