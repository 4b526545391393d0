// The opening fade: the sprite fades out over 2 s, then its object goes away.
#pragma once
#include "core/Component.h"

namespace pizza {

class splash : public eng::Component {
public:
    static void reflect(eng::TypeBuilder<splash>&) {}
    void start() override;
};

}  // namespace pizza
