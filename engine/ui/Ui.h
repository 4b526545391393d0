// The UI: a screen-space canvas that scales with the screen height, rectangles
// anchored in their parent, images, texts and buttons.
// Units are canvas pixels of a reference screen kUiReferenceHeight pixels high; y goes up.
#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Signal.h"
#include "render/DrawList.h"
#include "scene/Assets.h"

namespace eng {

// The height of the screen the UI is laid out for, in canvas pixels: a canvas
// scales with the screen's height, and its art is drawn at one SVG pixel a
// canvas pixel.
inline constexpr float kUiReferenceHeight = 1080;

class Canvas : public Component {
public:
    float referenceHeight = kUiReferenceHeight;
    int sortingOrder = 0;  // canvases draw above the world, lowest order first
    static void reflect(TypeBuilder<Canvas>& t);
};

// Where an element sits in its parent: `anchor` is a point of the parent's
// rectangle (0,0 bottom-left .. 1,1 top-right), the object's local position is
// the offset from it, `size` the element's size and `pivot` the point of the
// element placed there. `stretch` fills the parent, grown by `size`.
class RectTransform : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100, 100};
    bool stretch = false;
    static void reflect(TypeBuilder<RectTransform>& t);
};

// An image in a filled mode (horizontal, vertical, radial) shows the part
// `fillAmount` of its picture, 0 to 1.
class Image : public Component {
public:
    SpriteRef sprite;  // none: a plain rectangle of `color`
    Color color;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;
    void setFillAmount(float v) { fillAmount = std::clamp(v, 0.f, 1.f); }
    bool raycastTarget = true;
    bool preserveAspect = false;
    bool flipX = false;  // drawn mirrored left to right (one picture for a pair of halves)
    static void reflect(TypeBuilder<Image>& t);
};

class Text : public Component {
public:
    std::string text;
    float fontSize = 48;
    Color color{0.29f, 0.14f, 0.07f, 1};
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0;
    std::string align = "center";  // left, center, right
    bool wrap = false;
    bool raycastTarget = false;
    static void reflect(TypeBuilder<Text>& t);
};

// A click binding written in a scene file: a method of a component of an object.
// A method that takes a whole number gets the binding's `arg`.
struct ClickBinding {
    Handle<SceneObject> target;
    std::string component;
    std::string method;
    bool hasArg = false;
    int arg = 0;
};

class Button : public Component {
public:
    bool interactable = true;
    std::vector<ClickBinding> onClick;
    // The name of the event a click raises for scripts (uiEvent); empty: none.
    std::string event;
    // Raised by each click, after the bindings and listeners: what pressed() waits for.
    Signal clicked;
    Color pressedTint{0.85f, 0.85f, 0.85f, 1};

    static void reflect(TypeBuilder<Button>& t);
    // Listeners added by code run after the scene's bindings.
    void addListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
    void removeAllListeners() { listeners_.clear(); }
    // Listeners told of a press on the button while it is not interactable
    // (active, but locked): the place for a "not yet" answer.
    void addLockedListener(std::function<void()> f) { lockedListeners_.push_back(std::move(f)); }
    void click();         // what a press and release on the button does
    void lockedPress();   // what a press on the locked button does
    bool pressed() const { return pressed_; }

private:
    friend class DrawSystem;
    friend class UiPointer;
    std::vector<std::function<void()>> listeners_;
    std::vector<std::function<void()>> lockedListeners_;
    bool pressed_ = false;
};

// co_await pressed(button): resumes at the button's next click, where a click
// binding would run. An object without a button never resumes.
Signal::Await pressed(Button& b);
Signal::Await pressed(SceneObject* buttonObject);
// co_await uiEvent(world, "next", "replay"): resumes at the first click of a
// button of the world whose event is one of the names; gives its place among them.
FirstOf uiEventOf(World& world, const std::vector<std::string>& names);
template <class... Names>
FirstOf uiEvent(World& world, const Names&... names) {
    return uiEventOf(world, {std::string(names)...});
}

// Whether a screen point lies over a UI element that takes pointer hits.
bool pointerOverUi(Vec2 screen);
// Whether a press on a UI button is in progress (the button is held down).
bool uiElementSelected();

}  // namespace eng
