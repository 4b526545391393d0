// The home button.
#include "frame/HomeBtn.h"
#include "Shared.h"

#include "Engine.h"
#include "anim/Animation.h"
#include "frame/GameManager.h"
#include "core/World.h"
#include "frame/LeaveStage.h"
#include "frame/LeaveQuestion.h"
#include "frame/RateUsPanel.h"
#include "scene/SceneManager.h"
#include "input/Input.h"
#include "ui/Ui.h"
#include "render/Sprites.h"
#include "tween/Tween.h"

namespace pizza {

void HomeBtn::reflect(eng::TypeBuilder<HomeBtn>& t) {
    t.field("Splash", &HomeBtn::Splash)
        .method("onBtnPress", &HomeBtn::onBtnPress);
}

// Something is lost by leaving unless the counter is waiting for its next order.
static bool pizzaInTheMaking() {
    return eng::scenes().current() != scene::Cashier.name || runState().game.afterCooking;
}

// The stage is on its way out already (its own next button closed the curtain):
// asking now would hold the stage still behind a shut curtain.
static bool curtainClosing(eng::SceneObject* curtain) {
    auto* a = curtain ? curtain->getComponent<eng::Animator>() : nullptr;
    return a && a->currentState() == "Closing";
}

void HomeBtn::onBtnPress() {
    if (leaving_ || LeaveQuestion::asked() || curtainClosing(Splash.get())) return;
    if (!pizzaInTheMaking()) return leave();
    LeaveQuestion::ask(*this);
}

// Play resumes at the dough kitchen, which makes a new pizza: the one carried
// now would only show over the menu, so it is let go once the curtain is shut.
void HomeBtn::leave() {
    if (leaving_) return;
    leaving_ = true;
    leaveStage(*this, Splash.get(), [] {
        runState().game.releaseCarriedPizza();
        return Destination::straight(scene::MainMenu);
    });
}

// The back key is heard while the button is shown; a routine of an earlier
// showing ends at the next key.
void HomeBtn::onEnable() { startRoutine(backKeys(++shown_)); }
void HomeBtn::onDisable() { ++shown_; }

eng::Routine HomeBtn::backKeys(unsigned showing) {
    eng::Input* in = world().services().input;
    if (!in) co_return;
    for (;;) {
        co_await in->back;
        if (showing != shown_) co_return;
        backKey();
    }
}

void HomeBtn::backKey() {
    if (leaving_) return;
    // A dialog over the stage closes first, as its "Later" would.
    for (RateUsPanel* popup : world().all<RateUsPanel>())
        if (popup->isActiveAndEnabled()) return popup->later();
    // Only while the button itself could be pressed: not locked.
    auto* b = sceneObject().getComponent<eng::Button>();
    if (!b || !b->interactable) return;
    onBtnPress();
}

}  // namespace pizza
