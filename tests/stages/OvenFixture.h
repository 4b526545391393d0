// The dressed pizza as the topping stage hands it on, made by the topping
// stage itself: toppings tapped onto the current base (one of each kind in
// turn), one more lying hidden, and the stage's next step, which carries the
// pizza and loads the oven.
#pragma once
#include <string>
#include <vector>

#include "SceneTest.h"
#include "Shared.h"
#include "audio/Audio.h"
#include "frame/GameManager.h"
#include "render/Sprites.h"
#include "stages/Ingredients.h"
#include "stages/Topping.h"

namespace pizza::test {

inline std::string spriteName(eng::SceneObject* go) {
    auto* sr = go ? go->getComponent<eng::SpriteRenderer>() : nullptr;
    return sr && sr->sprite ? sr->sprite->name : "";
}

// The toppings of a base (the children that change in the oven), hidden ones too.
inline std::vector<eng::SceneObject*> toppingsOf(eng::SceneObject* base) {
    std::vector<eng::SceneObject*> out;
    for (size_t i = 0; base && i < base->childCount(); ++i)
        if (base->child(i)->getComponent<Ingredients>()) out.push_back(base->child(i));
    return out;
}

class CarriedPizzaScene : public SceneTest {
protected:
    // Dresses the topping stage's pizza and hands it on; the oven has loaded.
    void handOnDressedPizza(int toppings = 3) {
        load("5.Topping");
        run(1.0f);  // the curtain opens
        auto* stage = first<Topping>();
        ASSERT_NE(stage, nullptr);
        eng::SceneObject* base = stage->Pizza[size_t(runState().game.GeneratedOrder)].get();
        eng::Vec3 c = base->transform.position();
        for (int i = 0; i < toppings; ++i) {
            stage->pickKind(i % 5);
            tapWorld({c.x - 0.6f + 0.4f * float(i), c.y + 0.3f * float(i % 2), 0});
        }
        ASSERT_EQ(stage->toppingsPlaced(), toppings);
        eng::SceneObject* hidden = eng::scenes().loader().copy(*stage->generatingObject[0], c);
        hidden->setParent(base);
        hidden->setActive(false);  // a hidden topping keeps its look
        carrier = eng::Handle<eng::SceneObject>(stage->holder.get());
        stage->handOn();
        ASSERT_TRUE(runUntil([&] { return currentScene() == "6.Baking"; }, 2));
        step();  // the oven's first frame
        engine().audio().clearHistory();  // what is heard from here on is the oven's
    }

    eng::Handle<eng::SceneObject> carrier;  // the topping stage's pizza holder
};

}  // namespace pizza::test
