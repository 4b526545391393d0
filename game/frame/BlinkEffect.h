// Makes a sprite flicker: hidden for a random 0-1 s, shown for a random 0-1 s, again.
#pragma once
#include "core/Component.h"
#include "core/Routine.h"

namespace pizza {

class BlinkEffect : public eng::Component {
public:
    float time = 0;
    static void reflect(eng::TypeBuilder<BlinkEffect>& t);
    void start() override;

private:
    eng::Routine blink();
};

}  // namespace pizza
