// Components and built-in player of the bonus wheel.
#include "Subsystems.h"
#include "stages/SpinWheelCollision.h"
#include "stages/WheelChilds.h"
#include "stages/WheelHints.h"
#include "stages/SpinWheel.h"

namespace pizza {

void registerSpinWheelComponents(eng::TypeRegistry& r) {
    r.add<WheelHints>("WheelHints");
    r.add<SpinWheel>("SpinWheel");
    r.add<SpinWheelCollision>("SpinWheelCollision");
    r.add<WheelChilds>("WheelChilds");
}

void registerSpinWheelPlay();  // SpinWheelPlay.cpp

void registerSpinWheelPlays() { registerSpinWheelPlay(); }

}  // namespace pizza
