// A panel along the top of the screen that must not slide under the order
// ticket (the shape grid of the dough kitchen). Where the screen is wide enough
// it stays where the scene puts it; where the ticket would cover its left end
// it moves right until its left edge keeps `gap` from the ticket, and where
// even that does not leave it room it also shrinks, evenly, so that its right
// edge keeps `margin` from the screen's edge. On a UI element of a canvas that
// fills the screen; canvas pixels.
#pragma once
#include "core/Component.h"

namespace pizza {

class BesideTicket : public eng::Component {
public:
    float gap = 16;
    float margin = 24;

    static void reflect(eng::TypeBuilder<BesideTicket>& t);
    void awake() override;
    void onEnable() override { place(); }  // shown in the middle of a frame: placed before it is drawn
    void update() override { place(); }

private:
    void place();
    bool ticketRight(float& right) const;  // from the screen's left edge; false: no ticket shown
    float canvasWidth() const;

    float homeX_ = 0;
    eng::Vec3 homeScale_{1, 1, 1};
};

}  // namespace pizza
