// Components and built-in player of the cashier counter.
#include "Subsystems.h"

namespace pizza {

void registerCashierComponents(eng::TypeRegistry& r) { (void)r; }

void registerCashierPlays() {}

}  // namespace pizza
