// "Leave this pizza?": asked before the home button or the back key takes a
// stage home, so a pizza in the making is not lost by a slip of the finger.
// While it is asked the stage holds still (nothing burns, nothing flies);
// Yes goes home as the home button always did, No or the back key goes back
// to the pizza.
#pragma once
#include "core/Component.h"
#include "core/Routine.h"

namespace pizza {

class HomeBtn;

class LeaveQuestion : public eng::Component {
public:
    static constexpr const char* kTemplate = "common/LeaveQuestion";

    // Puts the question over the stage for `home`; null when one is already asked.
    static LeaveQuestion* ask(HomeBtn& home);
    // The question on show, or null.
    static LeaveQuestion* asked();

    static void reflect(eng::TypeBuilder<LeaveQuestion>& t);
    void yes();
    void no();
    void start() override;
    void onDestroy() override;

private:
    eng::Routine backIsNo();
    eng::Handle<HomeBtn> home_;
    bool answered_ = false;
};

}  // namespace pizza
