// Components and built-in player of the dough kitchen.
#include "Subsystems.h"
#include "kitchen/CookingDrag.h"
#include "kitchen/DoughCollision.h"
#include "kitchen/MixerDrag.h"
#include "kitchen/DoughKitchen.h"

namespace pizza {

// Declared here by hand instead of through a header, so the name and parameter list must match the
// definition in kitchen/KitchenPlay.cpp; a difference shows up only when linking.
void registerKitchenPlay();  // kitchen/KitchenPlay.cpp

void registerKitchenComponents(eng::TypeRegistry& r) {
    r.add<DoughKitchen>("DoughKitchen");
    r.add<CookingDrag>("CookingDrag");
    r.add<MixerDrag>("MixerDrag");
    r.add<DoughCollision>("DoughCollision");
}

void registerKitchenPlays() { registerKitchenPlay(); }

}  // namespace pizza
