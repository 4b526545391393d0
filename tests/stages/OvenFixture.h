// A carried pizza as the topping stage hands it on: a carrier whose first child
// holds one base per shape, each base with its sauce and cheese layers first,
// then toppings that change in the oven (and one hidden topping that must not).
// The layers carry a stand-in for the paint-to-reveal layer that counts its
// reveal-all calls.
#pragma once
#include <string>

#include "Engine.h"
#include "frame/GameManager.h"
#include "render/Sprites.h"
#include "scene/SceneManager.h"
#include "stages/Ingredients.h"
#include "stages/_6Baking.h"

namespace pizza::test {

struct CountingLayer : eng::Component {
    int reveals = 0;
    static void reflect(eng::TypeBuilder<CountingLayer>& t) { t.method("ClearImageWithImage", &CountingLayer::ClearImageWithImage); }
    void ClearImageWithImage() { ++reveals; }
};

inline void registerOvenFixture() {
    static bool done = false;
    if (!done) eng::TypeRegistry::get().add<CountingLayer>("TestCountingLayer");
    done = true;
}

constexpr const char* kRaw = "kitchen/icon_flour";
constexpr const char* kCooked = "oven/mark_cooked";
constexpr const char* kBurnt = "oven/mark_burnt";

// Makes the pizza of the current shape, carries it as the topping stage does,
// and returns it (the carrier).
inline eng::SceneObject* carryDressedPizza(int toppings = 3) {
    eng::Engine& e = eng::Engine::current();
    eng::SceneObject* carrier = copyPlainPizza(*e.assets().objectTemplate("oven/PlainPizza"), {0, -0.3f, 0});
    eng::SceneObject* base = carrier->child(0)->child(size_t(GameManager::Instance().GeneratedOrder));
    for (size_t i = 0; i < 2; ++i) base->child(i)->addComponent<CountingLayer>();
    for (int i = 0; i <= toppings; ++i) {
        eng::SceneObject* t = e.world().createObject("Topping" + std::to_string(i), base);
        t->transform.localPosition = {0.3f * float(i) - 0.5f, 0.2f, 0};
        auto* sr = t->addComponent<eng::SpriteRenderer>();
        sr->sprite = e.assets().sprite(kRaw);
        sr->sortingOrder = 9 + i;
        auto* look = t->addComponent<Ingredients>();
        look->CookedImage = e.assets().sprite(kCooked);
        look->BurnImage = e.assets().sprite(kBurnt);
        if (i == toppings) t->setActive(false);  // a hidden topping keeps its look
    }
    GameManager::Instance().carry(carrier);
    return carrier;
}

inline std::string spriteName(eng::SceneObject* go) {
    auto* sr = go ? go->getComponent<eng::SpriteRenderer>() : nullptr;
    return sr && sr->sprite ? sr->sprite->name : "";
}

}  // namespace pizza::test
