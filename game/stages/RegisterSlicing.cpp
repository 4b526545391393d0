// Components and built-in player of the slicing stage.
#include "Subsystems.h"
#include "stages/Blade.h"
#include "stages/Fruit.h"
#include "stages/FruitSpawner.h"
#include "stages/Slicing.h"

namespace pizza {

void registerSlicingComponents(eng::TypeRegistry& r) {
    r.add<Slicing>("Slicing");
    r.add<Blade>("Blade");
    r.add<FruitSpawner>("FruitSpawner");
    r.add<Fruit>("Fruit");
}

void registerSlicingPlay();  // SlicingPlay.cpp

void registerSlicingPlays() { registerSlicingPlay(); }

}  // namespace pizza
