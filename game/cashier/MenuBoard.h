// The menu board on the counter's wall: the four shapes and their lowest price.
// It hangs at `x` (canvas pixels from the centre) where the screen is wide
// enough; on a narrower screen it moves left until its right edge keeps
// `margin` from the screen's edge, so that the board and its words are always
// whole, clear of the order and the price plate on its left.
#pragma once
#include "core/Component.h"

namespace pizza {

class MenuBoard : public eng::Component {
public:
    float x = 619;
    float margin = 24;
    static void reflect(eng::TypeBuilder<MenuBoard>& t);
    void update() override;
};

}  // namespace pizza
