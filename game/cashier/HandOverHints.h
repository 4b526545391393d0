// What the counter shows a first-time player at the end of an order: once the
// box has landed, a hand glides it over to the customer ("drag the box to the
// customer") until it is picked up; while notes wait on the counter, a hand
// taps the next one ("tap each note"). From the counter's own state; on the
// counter's controller object, beside Cashier.
#pragma once
#include "core/Component.h"

namespace pizza {

class HandOverHints : public eng::Component {
public:
    eng::Handle<eng::SceneObject> boxHint;    // hints with a HintHand each
    eng::Handle<eng::SceneObject> notesHint;

    static void reflect(eng::TypeBuilder<HandOverHints>& t);
    void update() override;

private:
    eng::SceneObject* boxWaiting() const;
    eng::SceneObject* noteWaiting() const;
};

}  // namespace pizza
