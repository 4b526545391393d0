// The looks a part of the pizza takes in the oven: a topping (or any sprite
// under the pizza) carries its cooked and its burnt picture, and the oven puts
// one of them in place of the object's own sprite.
#pragma once
#include "core/Component.h"
#include "scene/Assets.h"

namespace pizza {

class Ingredients : public eng::Component {
public:
    eng::SpriteRef BurnImage;
    eng::SpriteRef CookedImage;

    static void reflect(eng::TypeBuilder<Ingredients>& t);
    // Puts `look` in place of the object's sprite (nothing without a sprite or a look).
    void show(const eng::SpriteRef& look);
};

}  // namespace pizza
