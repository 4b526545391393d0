// The oven looks of a part of the pizza.
#include "stages/Ingredients.h"

#include "render/Sprites.h"

namespace pizza {

void Ingredients::reflect(eng::TypeBuilder<Ingredients>& t) {
    t.field("BurnImage", &Ingredients::BurnImage).field("CookedImage", &Ingredients::CookedImage).unique();
}

void Ingredients::show(const eng::SpriteRef& look) {
    if (!look) return;
    if (auto* sr = sceneObject().getComponent<eng::SpriteRenderer>()) sr->sprite = look;
}

}  // namespace pizza
