#include "stages/PackingDrag.h"

#include "stages/_8Packing.h"

namespace pizza {

void PackingDrag::reflect(eng::TypeBuilder<PackingDrag>& t) { reflectSkeleton(t); }

bool PackingDrag::inDropZone(eng::Vec3 p) { return p.x > kMinX && p.x < kMaxX && p.y > kMinY && p.y < kMaxY; }

void PackingDrag::drop() {
    endDragging();
    if (auto* stage = packingStage()) stage->InBox();
}

}  // namespace pizza
