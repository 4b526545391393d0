// The home button.
#include "frame/HomeBtn.h"
#include "Shared.h"

#include "Engine.h"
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

void HomeBtn::onBtnPress() {
    if (leaving_ || LeaveQuestion::asked()) return;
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

// Only while the button itself could be pressed: shown and not locked.
void HomeBtn::update() {
    if (leaving_ || !eng::input().backPressed()) return;
    // A dialog over the stage closes first, as its "Later" would.
    for (RateUsPanel* popup : world().all<RateUsPanel>())
        if (popup->isActiveAndEnabled()) return popup->later();
    auto* b = sceneObject().getComponent<eng::Button>();
    if (!b || !b->interactable) return;
    onBtnPress();
}

}  // namespace pizza
