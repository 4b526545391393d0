// What the topping stage shows a first-time player after the cheese: a hand
// dragging the resting shaker over the pizza ("drag the shaker over the
// pizza") until it is first picked up; and once the toppings are out, a hand
// tapping the pizza ("pick a topping, then tap the pizza") until the first one
// lies on it. From the stage's own state; on the stage's controller object,
// beside Topping.
#pragma once
#include "core/Component.h"

namespace pizza {

class ToppingHints : public eng::Component {
public:
    eng::Handle<eng::SceneObject> shakerHint;  // hints with a HintHand each
    eng::Handle<eng::SceneObject> placeHint;

    static void reflect(eng::TypeBuilder<ToppingHints>& t);
    void update() override;

private:
    bool shakerTaken_ = false;
};

}  // namespace pizza
