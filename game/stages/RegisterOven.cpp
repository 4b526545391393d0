// Components and built-in player of the oven and the packing stages.
#include "Subsystems.h"
#include "stages/Ingredients.h"
#include "stages/OvenHints.h"
#include "stages/PackingDrag.h"
#include "stages/_6Baking.h"
#include "stages/_8Packing.h"

namespace pizza {

void registerOvenComponents(eng::TypeRegistry& r) {
    r.add<OvenHints>("OvenHints");
    r.add<_6Baking>("_6Baking");
    r.add<Ingredients>("Ingredients");
    r.add<_8Packing>("_8Packing");
    r.add<PackingDrag>("PackingDrag");
}

void registerOvenPlay();     // OvenPlay.cpp
void registerPackingPlay();  // OvenPlay.cpp

void registerOvenPlays() {
    registerOvenPlay();
    registerPackingPlay();
}

}  // namespace pizza
