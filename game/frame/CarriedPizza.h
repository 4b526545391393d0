// The pizza carried from the topping stage through the oven to packing. A
// stage entered with none (started on its scene directly) makes a plain one of
// the order's shape and carries it, so that it plays as it would in a run.
#pragma once
#include "core/Math.h"
#include "scene/Assets.h"

namespace pizza {

enum class PlainCarry {
    Carrier,  // the copy as it is, carrier and all (the oven bakes it on its tray)
    Pizza,    // only the carrier's pizza, as the oven hands it on
};

// The pizza carried, or a plain one copied from `plain` at `at` when none is
// (logging `why`); null when there is neither.
eng::SceneObject* carriedOrPlainPizza(const eng::TemplateRef& plain, eng::Vec3 at, PlainCarry what, const char* why);

// A copy of a plain pizza carrier at `at`, showing the base of the order's shape.
eng::SceneObject* copyPlainPizza(const eng::Template& plain, eng::Vec3 at);

}  // namespace pizza
