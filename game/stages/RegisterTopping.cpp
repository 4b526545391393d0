// Components and built-in player of the topping stage.
#include "Subsystems.h"
#include "stages/PaintRevealMask.h"
#include "stages/ToppingHints.h"
#include "stages/Topping.h"

namespace pizza {

void registerToppingPlay();  // stages/ToppingPlay.cpp

void registerToppingComponents(eng::TypeRegistry& r) {
    r.add<Topping>("Topping");
    r.add<PaintRevealMask>("PaintRevealMask");
    r.add<ToppingHints>("ToppingHints");
}

void registerToppingPlays() { registerToppingPlay(); }

}  // namespace pizza
