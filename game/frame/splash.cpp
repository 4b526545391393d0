// The opening fade.
#include "frame/splash.h"

#include "Engine.h"
#include "render/Sprites.h"
#include "tween/Tween.h"

namespace pizza {

// Fades the sprite to transparent white and destroys the object on completion; without a sprite
// renderer nothing happens.
void splash::start() {
    auto* sr = sceneObject().getComponent<eng::SpriteRenderer>();
    if (!sr) return;
    eng::tweens().color(*sr, {1, 1, 1, 0}, 2).onComplete(this, [this] { eng::destroy(&sceneObject()); });
}

}  // namespace pizza
