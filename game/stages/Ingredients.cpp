// The oven looks of a part of the pizza.
#include "stages/Ingredients.h"

#include "Engine.h"
#include "frame/Scenes.h"
#include "render/Sprites.h"
#include "scene/SceneManager.h"

namespace pizza {

void Ingredients::reflect(eng::TypeBuilder<Ingredients>& t) {
    // The looks show in the oven alone: elsewhere they are not made ahead.
    auto inTheOven = [] { return eng::scenes().current() == scene::Baking.name; };
    t.field("BurnImage", &Ingredients::BurnImage)
        .showsOnlyWhen(inTheOven)
        .field("CookedImage", &Ingredients::CookedImage)
        .showsOnlyWhen(inTheOven)
        .unique();
}

void Ingredients::show(const eng::SpriteRef& look) {
    if (!look) return;
    if (auto* sr = sceneObject().getComponent<eng::SpriteRenderer>()) sr->sprite = look;
}

}  // namespace pizza
