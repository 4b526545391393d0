// A follower: each frame it moves its own object to the world position of
// `ToFollow` and leaves its rotation alone, so it rides along with a point of
// the turning wheel and stays upright.
#pragma once
#include "core/Component.h"

namespace pizza {

class WheelChilds : public eng::Component {
public:
    eng::Handle<eng::SceneObject> ToFollow;

    static void reflect(eng::TypeBuilder<WheelChilds>& t);
    void start() override;
    void update() override;

private:
    bool AllowedToFollow = false;
};

}  // namespace pizza
