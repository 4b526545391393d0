// The dough (object "Dough") under the rolling pin ("roller"). Contact time
// rolls it: each physics step of contact takes 0.5 x value x step off `value`
// (from 10; done below 0.1, about 9.2 s of contact), while the dough squashes
// back and forth. Rolled, it shows its rolled picture and raises rolledOut (the
// stage takes the pin). Taking the pin off stops the squash where it is and
// keeps the progress.
#pragma once
#include "RunState.h"
#include "core/Component.h"
#include "core/Signal.h"
#include "scene/Assets.h"

namespace pizza {

class DoughCollision : public eng::Component {
public:
    eng::SpriteRef imagetoChange;
    eng::Signal rolledOut;  // the dough is rolled: the pin's work is done

    static void reflect(eng::TypeBuilder<DoughCollision>& t);
    void start() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    static constexpr float kStart = 10, kDone = 0.1f, kRate = 0.5f;

private:
    bool ours(const eng::Collider& other) const;
    void applyingAnimation();
    void rolled();
    bool isAnimating = true;
};

}  // namespace pizza
