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

// An element's rectangle on screen, pixels, origin top-left.
struct UiRect {
    RectF box;
    float angle = 0;  // degrees, counter-clockwise
    Vec2 pivot{0.5f, 0.5f};
    float textScale = 1;  // the scale of the parents times the element's own height scale
};

class DrawSystem {
public:
    // `assets`: where the templates' pictures are found (art made ahead for copies).
    explicit DrawSystem(World& world, Assets* assets = nullptr) : world_(world), assets_(assets) {}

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

    // Every vector picture the loaded objects hold, inactive ones included, at
    // the size each would be drawn at now (only `sprite` and `size` are set),
    // and those of the templates they hold, at their natural size: what a scene
    // load has the renderer make ahead.
    void artInView(std::vector<DrawSprite>& out, int screenW, int screenH);
    // Every text of the loaded canvases, inactive ones included, laid out as it
    // would be drawn now (outline as if shown): what a load has rendered ahead.
    void textInView(std::vector<DrawText>& out, int screenW, int screenH);
    // The pictures of a subtree as drawn with the root at `rootScale` (the
    // end of a scale tween), appended.
    void artOfTree(SceneObject& root, Vec3 rootScale, std::vector<DrawSprite>& out, int screenW, int screenH);

private:
    // Objects drawn larger than they stand now, with the largest local scale
    // each takes: an animation's scale keys, a component's pulse.
    std::unordered_map<SceneObject*, Vec2> grownScales();
    // The pictures of a template's object and of its children, under `scale`.
    void templateArt(const Json& object, Vec3 scale, int depth, std::vector<DrawSprite>& out, int screenW, int screenH);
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
    Assets* assets_;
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
};

}  // namespace eng
