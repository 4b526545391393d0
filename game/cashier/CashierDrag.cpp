// The pizza box's row of drag hooks at the counter.
#include "cashier/CashierDrag.h"
#include "frame/StageLooks.h"

#include "render/Sprites.h"

namespace pizza {

bool CashierDrag::inDropZone(eng::Vec3 p) {
    return sceneObject().name() == "Box" && p.x > kMinX && p.x < kMaxX && p.y > kMinY && p.y < kMaxY;
}

// Handed over at once: no release and no return follow, and the bob stays paused.
void CashierDrag::drop() {
    endDragging();
    setDrawLayer(sceneObject(), "Default");
    handedOver.raise();
}

}  // namespace pizza
