// The pizza box at the counter: the drag skeleton with the box's own row. It
// is drawn above the scene while held, glides back at 1 unit a second, and
// is handed over the moment it enters the open rectangle at the customer:
// then it raises handedOver, for the counter's script.
#pragma once
#include "core/Signal.h"
#include "frame/DragItem.h"

namespace pizza {

class CashierDrag : public DragItem {
public:
    // The drop zone at the customer; every border is outside it.
    static constexpr float kMinX = -2.3f, kMaxX = -0.773f;
    static constexpr float kMinY = -0.41f, kMaxY = 1.375f;

    eng::Signal handedOver;

    static void reflect(eng::TypeBuilder<CashierDrag>& t) { reflectSkeleton(t); }

protected:
    bool usesDragLayer() const override { return true; }
    float returnSpeed() const override { return 1; }
    bool inDropZone(eng::Vec3 p) override;
    void drop() override;
};

}  // namespace pizza
