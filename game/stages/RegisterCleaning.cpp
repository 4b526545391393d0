// Components and built-in player of the cleaning stage.
#include "Subsystems.h"
#include "stages/CleaningCollision.h"
#include "stages/CleaningDrag.h"
#include "stages/Cleaning.h"
#include "stages/StackedLayers.h"

namespace pizza {

void registerCleaningComponents(eng::TypeRegistry& r) {
    r.add<Cleaning>("Cleaning");
    r.add<CleaningDrag>("CleaningDrag");
    r.add<CleaningCollision>("CleaningCollision");
    r.add<StackedLayers>("StackedLayers");
}

void registerCleaningPlay();  // CleaningPlay.cpp

void registerCleaningPlays() { registerCleaningPlay(); }

}  // namespace pizza
