// The UI's layout: every canvas in draw order and each element's rectangle on
// a screen, worked out one way for drawing, for hit tests and for the built-in
// player's taps, so that what is pressed is what is seen.
//   SceneObject* on = layout.hit(pointer, screenW, screenH);   // topmost target
//   if (layout.rectOf(button, screenW, screenH, r)) tapAt(r.box.x + r.box.w / 2, ...);
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/World.h"
#include "ui/Ui.h"

namespace eng {

// An element's rectangle on screen, pixels, origin top-left.
struct UiRect {
    RectF box;
    float angle = 0;  // degrees, counter-clockwise
    Vec2 pivot{0.5f, 0.5f};
    float textScale = 1;  // the scale of the parents times the element's own height scale
};

class UiLayout {
public:
    explicit UiLayout(World& world) : world_(world) {}

    // Every canvas, lowest order first (ties in creation order); the inactive
    // ones are in the list too.
    const std::vector<Canvas*>& canvasesInOrder();
    // Visits every element of the canvas with its rectangle as laid out for
    // that screen, parents before children (the inactive ones too when asked).
    template <class F>
    void forEachRect(Canvas& canvas, int screenW, int screenH, F&& visit, bool includeInactive = false);

    // Topmost UI element under the point that takes pointer hits, or null.
    SceneObject* hit(Vec2 screen, int screenW, int screenH);
    // The element's rectangle as the layout of every canvas would place it
    // (the last canvas in order that holds it wins); false when it is on no
    // active canvas or inactive itself.
    bool rectOf(const SceneObject& go, int screenW, int screenH, UiRect& out);

    // How many times the canvases were put in order: only when one comes or
    // goes or an order changes.
    size_t sorts() const { return sorts_; }

private:
    // A box in canvas units (y up) with the scale and angle accumulated down the tree.
    struct CanvasBox {
        float x0, y0, x1, y1;
        float scale = 1;
        float angle = 0;
    };
    // An object's box on its canvas (`root`: the canvas's own object), from its
    // parent's, and the pivot it turns about.
    static CanvasBox boxIn(const SceneObject& go, const CanvasBox& parent, const SceneObject& root, Vec2& pivot);
    // The screen rectangle of a canvas box: `k` screen pixels per canvas unit,
    // the canvas `refH` units high (its y up, the screen's down).
    static UiRect screenRect(const CanvasBox& b, float k, float refH, Vec2 pivot, float textScale);

    World& world_;
    std::vector<Canvas*> canvases_;
    std::vector<int> canvasOrders_;
    uint64_t canvasesVersion_ = ~0ull;
    size_t sorts_ = 0;
    std::vector<const SceneObject*> branch_;  // rectOf's: the object up to its canvas
};

inline UiLayout::CanvasBox UiLayout::boxIn(const SceneObject& go, const CanvasBox& parent, const SceneObject& root, Vec2& pivot) {
    CanvasBox box = parent;
    const Transform& t = go.transform;
    float s = parent.scale * t.localScale.x;
    box.scale = s;
    box.angle = parent.angle + t.localEulerAngles.z;
    pivot = {0.5f, 0.5f};
    if (auto* rt = go.getComponent<RectTransform>()) {
        pivot = rt->pivot;
        float pw = parent.x1 - parent.x0, ph = parent.y1 - parent.y0;
        if (rt->stretch) {
            float cx = (parent.x0 + parent.x1) / 2 + t.localPosition.x * parent.scale;
            float cy = (parent.y0 + parent.y1) / 2 + t.localPosition.y * parent.scale;
            float w = (pw + rt->size.x * parent.scale) * t.localScale.x;
            float h = (ph + rt->size.y * parent.scale) * t.localScale.y;
            box.x0 = cx - w / 2; box.x1 = cx + w / 2; box.y0 = cy - h / 2; box.y1 = cy + h / 2;
        } else {
            float ax = parent.x0 + rt->anchor.x * pw + t.localPosition.x * parent.scale;
            float ay = parent.y0 + rt->anchor.y * ph + t.localPosition.y * parent.scale;
            float w = rt->size.x * s, h = rt->size.y * parent.scale * t.localScale.y;
            box.x0 = ax - rt->pivot.x * w; box.x1 = box.x0 + w;
            box.y0 = ay - rt->pivot.y * h; box.y1 = box.y0 + h;
        }
    } else if (&go != &root) {
        float cx = (parent.x0 + parent.x1) / 2 + t.localPosition.x * parent.scale;
        float cy = (parent.y0 + parent.y1) / 2 + t.localPosition.y * parent.scale;
        float w = (parent.x1 - parent.x0) * t.localScale.x, h = (parent.y1 - parent.y0) * t.localScale.y;
        box.x0 = cx - w / 2; box.x1 = cx + w / 2; box.y0 = cy - h / 2; box.y1 = cy + h / 2;
    }
    return box;
}

inline UiRect UiLayout::screenRect(const CanvasBox& b, float k, float refH, Vec2 pivot, float textScale) {
    UiRect r;
    r.box = {b.x0 * k, (refH - b.y1) * k, (b.x1 - b.x0) * k, (b.y1 - b.y0) * k};
    r.angle = b.angle;
    r.pivot = pivot;
    r.textScale = textScale;
    return r;
}

template <class F>
void UiLayout::forEachRect(Canvas& canvas, int screenW, int screenH, F&& visit, bool includeInactive) {
    float k = float(screenH) / canvas.referenceHeight;
    float refH = canvas.referenceHeight, refW = float(screenW) / k;
    const SceneObject& root = canvas.sceneObject();
    auto walk = [&](auto& self, SceneObject& go, const CanvasBox& parent) -> void {
        if (!includeInactive && !go.activeInTree()) return;
        Vec2 pivot;
        CanvasBox box = boxIn(go, parent, root, pivot);
        visit(go, screenRect(box, k, refH, pivot, parent.scale * go.transform.localScale.y));
        for (size_t i = 0; i < go.childCount(); ++i) self(self, *go.child(i), box);
    };
    walk(walk, canvas.sceneObject(), CanvasBox{0, 0, refW, refH, 1, 0});
}

}  // namespace eng
