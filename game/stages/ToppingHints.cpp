// The topping stage's hints: the shaker, the placing and the painting hand, and the common hand's next action.
#include "stages/ToppingHints.h"

#include <cmath>

#include "Engine.h"
#include "core/World.h"
#include "frame/StageLooks.h"
#include "frame/WaitHint.h"
#include "input/Input.h"
#include "ui/UiLayout.h"
#include "stages/Topping.h"

namespace pizza {

// Turns the topping stage's counts into three on-screen hints and one tap target. Each frame
// update compares the summed progress with the last sum and runs an idle clock, which any change
// or a finger held down, as tracked by watchFinger, sets back to zero. The hints share one
// pattern: shown at once for a first try, later only after the idle wait. start gives each
// WaitHint a callback to nextAction. Without a Topping on the same object no hint changes and no
// target is offered.
void ToppingHints::reflect(eng::TypeBuilder<ToppingHints>& t) {
    t.field("shakerHint", &ToppingHints::shakerHint)
        .field("placeHint", &ToppingHints::placeHint)
        .field("paintHint", &ToppingHints::paintHint)
        .field("wait", &ToppingHints::wait);
}

void ToppingHints::start() {
    for (WaitHint* common : world().all<WaitHint>())
        common->nextAction = [self = eng::Handle<ToppingHints>(this)]() -> std::optional<eng::Vec2> {
            // The callback holds a handle instead of a bare this, so after this component is gone
            // it answers with no target.
            return self ? self->nextAction() : std::nullopt;
        };
    startRoutine(watchFinger());
}

// A finger down is the player at work.
eng::Routine ToppingHints::watchFinger() {
    eng::Input* in = world().services().input;
    if (!in) co_return;
    // firstOf yields the index of the event that came first: 0 is pressed, so the flag stays true
    // until a lift.
    for (;;) fingerDown_ = co_await eng::firstOf(in->pressed, in->lifted) == 0;
}

void ToppingHints::update() {
    auto* stage = sceneObject().getComponent<Topping>();
    if (!stage) return;
    int progress = stage->reports() + stage->specksShown() + stage->toppingsPlaced();
    // progress_ starts at -1, which differs from any sum of counts, so the first frame begins with
    // a clock at zero.
    if (progress != progress_ || fingerDown_) idle_ = 0;
    else idle_ += eng::deltaTime();
    progress_ = progress;
    bool waited = idle_ >= wait;

    eng::SceneObject* shaker = stage->BlackPepper.get();
    eng::SceneObject* extras = stage->ExtraToppings.get();
    eng::SceneObject* toppings = stage->Toppings.get();
    shakerTaken_ = shakerTaken_ || stage->carryingShaker();
    // The shaker rests at its place (called in by the pepper button) and has not poured yet.
    bool shakerResting = shaker && extras && !extras->activeInTree() &&
                         std::abs(shaker->transform.position().x - Topping::kShakerRestX) < 0.05f;
    showHint(shakerHint.get(), shakerResting && stage->specksShown() == 0 && (!shakerTaken_ || waited));
    bool placing = toppings && toppings->activeInTree() && stage->toppingsPlaced() < Topping::kToppingsToGo;
    showHint(placeHint.get(), placing && (stage->toppingsPlaced() == 0 || (waited && stage->selecting())));
    // A layer to paint: the rubbing hand until the first paint shows, and again after the wait.
    bool painting = stage->painting();
    // Taken only on the frame painting begins, so earlier reports do not hide the hand: with 40
    // already in, it shows until the 41st.
    if (painting && !wasPainting_) paintFrom_ = stage->reports();
    wasPainting_ = painting;
    showHint(paintHint.get(), painting && (stage->reports() == paintFrom_ || waited));
}

std::optional<eng::Vec2> ToppingHints::nextAction() const {
    auto* stage = sceneObject().getComponent<Topping>();
    if (!stage) return std::nullopt;
    eng::SceneObject* at = nullptr;
    if (eng::SceneObject* next = stage->NextBtn.get(); next && next->activeInTree()) {
        at = next;
    } else if (stage->Toppings && stage->Toppings->activeInTree() && !stage->selecting() &&
               stage->toppingsPlaced() < Topping::kToppingsToGo) {
        // The lowest kind with room and a live button wins; a full kind 0 passes the hand on to
        // kind 1.
        for (int k = 0; k < 5 && !at; ++k)
            if (stage->placedOfKind(k) < Topping::kMaxPerKind && size_t(k) < stage->SelectionButtons.size())
                if (eng::Button* b = stage->SelectionButtons[size_t(k)].get()) at = &b->sceneObject();
    }
    if (!at) return std::nullopt;
    eng::Engine& e = eng::Engine::current();
    eng::UiRect r;
    if (!e.uiLayout().rectOf(*at, e.platform().width(), e.platform().height(), r)) return std::nullopt;
    return eng::Vec2{r.box.x + r.box.w / 2, r.box.y + r.box.h / 2};
}

}  // namespace pizza
