// Builds each frame's draw list (world sprites and particles through the main
// camera, then the UI canvases, then overlays) and answers UI hit tests with
// the same layout, so what is pressed is what is seen.
#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/World.h"
#include "render/DrawList.h"
#include "scene/Assets.h"
#include "render/Trail.h"

namespace eng {

class Canvas;
class Button;
class SpriteRenderer;
class Camera;
class Text;

// An element's rectangle on screen, pixels, origin top-left.
struct UiRect {
    RectF box;
    float angle = 0;  // degrees, counter-clockwise
    Vec2 pivot{0.5f, 0.5f};
    float textScale = 1;  // the scale of the parents times the element's own height scale
};

class DrawSystem {
public:
    explicit DrawSystem(World& world) : world_(world) {}

    void build(DrawList& out, int screenW, int screenH);
    // Extra items drawn above everything (the ads overlay, debug).
    void setOverlay(std::function<void(DrawList&, int, int)> f) { overlay_ = std::move(f); }

    // Topmost UI element under the point that takes pointer hits, or null.
    SceneObject* uiHit(Vec2 screen, int screenW, int screenH);
    // The element's rectangle as laid out for that screen.
    bool uiRectOf(const SceneObject& go, int screenW, int screenH, UiRect& out);

    size_t lastItemCount() const { return lastCount_; }
    // How many times the world's renderers and the canvases were put in draw
    // order: only when one comes or goes or a layer or order changes.
    size_t worldSorts() const { return worldSorts_; }
    size_t canvasSorts() const { return canvasSorts_; }

    // Visits every element of the canvas with its rectangle as laid out for
    // that screen, parents before children (the inactive ones too when asked).
    void forEachUiRect(Canvas& canvas, int screenW, int screenH,
                       const std::function<void(SceneObject&, const UiRect&)>& visit, bool includeInactive);
    // A text as drawn in its laid-out rectangle, written into `d` (whose string
    // keeps its room); `k`: screen pixels per canvas unit.
    static void textAsDrawn(DrawText& d, const Text& tx, const UiRect& r, float k);

private:
    // A world renderer in draw order: by draw layer, then order, then its
    // place in the lists (sprites, meshes, particles, trails, each in creation
    // order). The layer's name and the order are kept to see them change.
    struct Drawer {
        enum Kind : uint8_t { Sprite, Mesh, Particles, Trail } kind;
        Component* renderer;
        int layer, order;
        size_t seq;
        std::string layerName;
    };
    void sortWorld();
    bool worldOrderChanged();
    const std::vector<Canvas*>& canvasesInOrder();
    void drawSprite(DrawList& out, SpriteRenderer& sr, Camera& cam, float ppu, Vec2 view, Vec3 cpos);
    template <class F>
    void layoutCanvas(Canvas& canvas, int screenW, int screenH, F&& visit, bool includeInactive = false);
    World& world_;
    std::function<void(DrawList&, int, int)> overlay_;
    size_t lastCount_ = 0;
    std::vector<Vec3> corners_;
    std::vector<Drawer> drawers_;
    uint64_t drawersVersion_ = ~0ull;
    std::vector<Canvas*> canvases_;  // every canvas, by order; the inactive ones are passed over
    std::vector<int> canvasOrders_;
    uint64_t canvasesVersion_ = ~0ull;
    size_t worldSorts_ = 0, canvasSorts_ = 0;
    std::vector<TrailRenderer::Stamp> stamps_;
    std::vector<const SceneObject*> branch_;  // uiRectOf's: the object up to its canvas
};

}  // namespace eng
