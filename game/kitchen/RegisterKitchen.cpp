// Components and built-in player of the dough kitchen.
#include "Subsystems.h"

namespace pizza {

void registerKitchenComponents(eng::TypeRegistry& r) { (void)r; }

void registerKitchenPlays() {}

}  // namespace pizza
