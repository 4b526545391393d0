// What the counter shows a player who waits at the end of an order: once the
// box has lain on the counter for about 3 s untouched, a hand glides it over
// to the customer ("drag the box to the customer") until it is picked up;
// once a note has waited about 3 s with no note tapped, a hand taps it ("tap
// each note"). Each tap or pick-up starts the wait again. From the counter's
// own state; on the counter's controller object, beside Cashier.
#pragma once
#include "core/Component.h"

namespace pizza {

class HandOverHints : public eng::Component {
public:
    eng::Handle<eng::SceneObject> boxHint;    // hints with a HintHand each
    eng::Handle<eng::SceneObject> notesHint;
    float wait = 3;                           // seconds without progress before a hint shows

    static void reflect(eng::TypeBuilder<HandOverHints>& t);
    void update() override;

private:
    eng::SceneObject* boxWaiting() const;
    eng::SceneObject* noteWaiting() const;

    eng::Handle<eng::SceneObject> waitingFor_;  // the box or the note the player has left alone
    float waited_ = 0;
};

}  // namespace pizza
