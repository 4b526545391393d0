// The pointer on the UI: which element is under a screen point (the same
// layout the frame is drawn with) and the press state of buttons. A press
// over a button marks it pressed; its release over the same button clicks
// it. A press on a locked button gives its "not yet" answer.
//   if (ui.press(pos, w, h)) return;  // the UI covers the world under it
#pragma once
#include "core/Object.h"
#include "core/Math.h"

namespace eng {

class Button;
class Component;
class UiLayout;
class SceneObject;

class UiPointer {
public:
    explicit UiPointer(UiLayout& layout) : layout_(layout) {}
    // Topmost UI element under the point that takes pointer hits, or null.
    SceneObject* hit(Vec2 screen, int screenW, int screenH) const;
    // True when the point is on the UI: the press is the UI's.
    bool press(Vec2 screen, int screenW, int screenH);
    // Ends the press of a button, clicking it when the pointer is still on it,
    // or when the finger has stayed where it pressed (within kTapSlopDp): a
    // button that moved under a still finger is still the one tapped.
    void release(Vec2 screen, int screenW, int screenH);
    static constexpr float kTapSlopDp = 24;  // a screen's short side is about 400 dp
    // A press on a button that is still held.
    bool pressInProgress() const;

private:
    UiLayout& layout_;
    Handle<Component> pressed_;
    Vec2 pressedAt_;
};

// The button an element belongs to (itself or a parent below its canvas), or null.
Button* buttonOf(SceneObject* element);

}  // namespace eng
