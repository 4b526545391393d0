// The home button: click, the curtain closes, and 1.2 s later the menu loads.
// The game state is left as it is, so Play resumes the run.
#pragma once
#include "core/Component.h"

namespace pizza {

class HomeBtn : public eng::Component {
public:
    eng::Handle<eng::SceneObject> Splash;
    static void reflect(eng::TypeBuilder<HomeBtn>& t);
    void OnBtnPress();
};

// The opening fade: the sprite fades out over 2 s, then its object goes away.
class splash : public eng::Component {
public:
    static void reflect(eng::TypeBuilder<splash>&) {}
    void start() override;
};

}  // namespace pizza
