// Hits on the UI and the press state of buttons.
#include "ui/UiPointer.h"

#include <algorithm>

#include "ui/Ui.h"
#include "ui/UiLayout.h"

namespace eng {

// Turns presses and releases on the UI into button clicks. A press finds the element under the
// point, climbs to its button and keeps a handle and the point for the release to judge. The climb
// stops at the first canvas, whose own object is still checked for a button.
Button* buttonOf(SceneObject* element) {
    for (SceneObject* g = element; g; g = g->parent()) {
        if (auto* b = g->getComponent<Button>()) return b;
        if (g->getComponent<Canvas>()) break;
    }
    return nullptr;
}

SceneObject* UiPointer::hit(Vec2 screen, int screenW, int screenH) const { return layout_.hit(screen, screenW, screenH); }

bool UiPointer::press(Vec2 screen, int screenW, int screenH) {
    SceneObject* on = hit(screen, screenW, screenH);
    if (!on) return false;
    Button* b = buttonOf(on);
    if (b && b->interactable && b->isActiveAndEnabled()) {
        pressed_ = Handle<Component>(b);
        pressedAt_ = screen;
        b->pressed_ = true;
    } else if (b && b->isActiveAndEnabled()) {
        b->lockedPress();
    }
    // True even where no button was found, since any element hit keeps the press from the world
    // beneath.
    return true;
}

bool UiPointer::pressInProgress() const { return pressed_.get() != nullptr; }

void UiPointer::release(Vec2 screen, int screenW, int screenH) {
    if (auto* b = dynamic_cast<Button*>(pressed_.get())) {
        b->pressed_ = false;
        // Cleared before the click, so a click handler already sees no press in progress.
        pressed_.reset();
        SceneObject* on = hit(screen, screenW, screenH);
        // The slop scales with the short side: at 1280 by 720 it is 24 * 720 / 400 = 43.2 pixels.
        float slop = kTapSlopDp * float(std::min(screenW, screenH)) / 400.f;
        float dx = screen.x - pressedAt_.x, dy = screen.y - pressedAt_.y;
        bool stayed = dx * dx + dy * dy <= slop * slop && b->interactable && b->isActiveAndEnabled();
        if ((on && buttonOf(on) == b) || stayed) b->click();
    }
    pressed_.reset();
}

}  // namespace eng
