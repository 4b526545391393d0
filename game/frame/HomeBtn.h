// The home button: it asks "Leave this pizza?" first (LeaveQuestion); on Yes
// the click, the curtain closes, and 1.2 s later the menu loads. The game
// state is left as it is, so Play resumes the run. In a stage the back key
// does the same; a rate popup over the stage closes first. At the counter with
// no order in progress there is nothing to lose, and it goes home at once.
#pragma once
#include "core/Component.h"
#include "core/Routine.h"
#include "frame/splash.h"  // the opening fade, shown with the same curtain

namespace pizza {

class HomeBtn : public eng::Component {
public:
    eng::Handle<eng::SceneObject> Splash;
    static void reflect(eng::TypeBuilder<HomeBtn>& t);
    void onEnable() override;
    void onDisable() override;
    void onBtnPress();
    void leave();  // home, without asking

private:
    eng::Routine backKeys(unsigned showing);
    void backKey();
    bool leaving_ = false;
    unsigned shown_ = 0;  // counts the button's showings
};

}  // namespace pizza
