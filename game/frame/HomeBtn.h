// The home button: click, the curtain closes, and 1.2 s later the menu loads.
// The game state is left as it is, so Play resumes the run. In a stage the
// back key does the same, once; a rate popup over the stage closes first.
#pragma once
#include "core/Component.h"
#include "frame/splash.h"  // the opening fade, shown with the same curtain

namespace pizza {

class HomeBtn : public eng::Component {
public:
    eng::Handle<eng::SceneObject> Splash;
    static void reflect(eng::TypeBuilder<HomeBtn>& t);
    void update() override;
    void onBtnPress();

private:
    bool leaving_ = false;
};

}  // namespace pizza
