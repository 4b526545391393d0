// What the topping stage shows a player who is stuck or waits. After the
// cheese, a hand drags the resting shaker over the pizza ("drag the shaker
// over the pizza") until it is first picked up; once the toppings are out, a
// hand taps the pizza ("pick a topping, then tap the pizza") until the first
// one lies on it; a hand rubs over a layer to paint until paint shows on it.
// From then on each comes back after about 3 s in which nothing went on (no
// finger down, no paint, no speck, no topping). Where no hint of the stage
// fits, the common hand (WaitHint) is told the next action: a kind to pick, or
// the next button. From the stage's own state; on the stage's controller
// object, beside Topping.
#pragma once
#include <optional>

#include "core/Component.h"
#include "core/Routine.h"

namespace pizza {

class Topping;

class ToppingHints : public eng::Component {
public:
    eng::Handle<eng::SceneObject> shakerHint;  // hints with a HintHand each
    eng::Handle<eng::SceneObject> placeHint;
    eng::Handle<eng::SceneObject> paintHint;
    float wait = 3;  // seconds in which nothing went on before a hint comes back

    static void reflect(eng::TypeBuilder<ToppingHints>& t);
    void start() override;
    void update() override;

    // Where the common hand taps after its wait: a kind's button while none is
    // picked, or the next button once it shows; none otherwise.
    std::optional<eng::Vec2> nextAction() const;

private:
    eng::Routine watchFinger();

    bool shakerTaken_ = false;
    bool fingerDown_ = false;
    float idle_ = 0;     // seconds in which nothing went on
    int progress_ = -1;  // paint reports, specks and toppings, as last seen
    bool wasPainting_ = false;
    int paintFrom_ = 0;  // the paint reports when the layer began to take paint
};

}  // namespace pizza
