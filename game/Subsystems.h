// Each subsystem registers its own components and its built-in player's plays.
#pragma once
#include "core/Reflect.h"

namespace pizza {

void registerCleaningComponents(eng::TypeRegistry& r);  // stages/
void registerCleaningPlays();
void registerCashierComponents(eng::TypeRegistry& r);   // cashier/
void registerCashierPlays();
void registerKitchenComponents(eng::TypeRegistry& r);   // kitchen/
void registerKitchenPlays();
void registerSpinWheelComponents(eng::TypeRegistry& r);  // stages/ (the bonus wheel)
void registerSpinWheelPlays();
void registerOvenComponents(eng::TypeRegistry& r);      // stages/: oven and packing
void registerOvenPlays();
void registerToppingComponents(eng::TypeRegistry& r);  // stages/
void registerToppingPlays();
void registerSlicingComponents(eng::TypeRegistry& r);   // stages/
void registerSlicingPlays();

}  // namespace pizza
