// The home button: click, the curtain closes, and 1.2 s later the menu loads.
// The game state is left as it is, so Play resumes the run. In a stage the
// back key does the same, once.
#pragma once
#include "core/Component.h"

namespace pizza {

class HomeBtn : public eng::Component {
public:
    eng::Handle<eng::SceneObject> Splash;
    static void reflect(eng::TypeBuilder<HomeBtn>& t);
    void update() override;
    void OnBtnPress();

private:
    bool leaving_ = false;
};

// The opening fade: the sprite fades out over 2 s, then its object goes away.
class splash : public eng::Component {
public:
    static void reflect(eng::TypeBuilder<splash>&) {}
    void start() override;
};

}  // namespace pizza
