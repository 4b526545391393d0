// A segment of the bonus wheel: tells the stage when the cross-hair comes onto
// it and when it leaves. The pizza segments are named "P1", "P3" and "P6".
#pragma once
#include "core/Component.h"

namespace pizza {

class SpinWheel;

class SpinWheelCollision : public eng::Component {
public:
    eng::Handle<SpinWheel> stage;  // handed by the stage as it starts
    static void reflect(eng::TypeBuilder<SpinWheelCollision>&) {}
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;
};

}  // namespace pizza
