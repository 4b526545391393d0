// The baked pizza's drag at packing.
#include "stages/PackingDrag.h"

#include "stages/Packing.h"

namespace pizza {

void PackingDrag::reflect(eng::TypeBuilder<PackingDrag>& t) { reflectSkeleton(t); }

void PackingDrag::drop() {
    endDragging();
    if (Packing* s = stage.get()) s->inBox();
}

}  // namespace pizza
