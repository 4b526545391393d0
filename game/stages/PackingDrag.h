// The drag of the baked pizza at packing, added by the stage. It keeps its draw
// layers, glides back at 5 units per second, and drops as soon as a drag step
// brings it into the open box: then it can no longer be pressed and the stage
// settles it in the box.
#pragma once
#include "frame/DragItem.h"

namespace pizza {

class Packing;

class PackingDrag : public DragItem {
public:
    eng::Handle<Packing> stage;  // handed by the stage as it makes the pizza draggable
    // The open box, strict on every edge (world position of the pizza).
    static constexpr float kMinX = -0.61f, kMaxX = 3.26f, kMinY = -3.09f, kMaxY = -0.6f;

    static void reflect(eng::TypeBuilder<PackingDrag>& t);
    static bool inBox(eng::Vec3 p) { return p.x > kMinX && p.x < kMaxX && p.y > kMinY && p.y < kMaxY; }

protected:
    bool inDropZone(eng::Vec3 p) override { return inBox(p); }
    void drop() override;
    float returnSpeed() const override { return 5; }
};

}  // namespace pizza
