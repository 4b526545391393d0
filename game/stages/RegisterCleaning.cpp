// Components and built-in player of the cleaning stage.
#include "Subsystems.h"

namespace pizza {

void registerCleaningComponents(eng::TypeRegistry& r) { (void)r; }

void registerCleaningPlays() {}

}  // namespace pizza
