// Components and built-in player of the oven and the packing stages.
#include "Subsystems.h"
#include "stages/Ingredients.h"
#include "stages/OvenHints.h"
#include "stages/PackingDrag.h"
#include "stages/Oven.h"
#include "stages/Packing.h"

namespace pizza {

void registerOvenComponents(eng::TypeRegistry& r) {
    r.add<OvenHints>("OvenHints");
    r.add<Oven>("Oven");
    r.add<Ingredients>("Ingredients");
    r.add<Packing>("Packing");
    r.add<PackingDrag>("PackingDrag");
}

void registerOvenPlay();     // OvenPlay.cpp
void registerPackingPlay();  // OvenPlay.cpp

void registerOvenPlays() {
    registerOvenPlay();
    registerPackingPlay();
}

}  // namespace pizza
