// Builds each frame's draw list (world sprites and particles through the main
// camera, then the UI canvases as their layout (ui/UiLayout.h) places them,
// then overlays). Hit tests ask the same layout, so what is pressed is what is seen.
#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/World.h"
#include "render/DrawList.h"
#include "scene/Assets.h"
#include "render/Trail.h"
#include "ui/UiLayout.h"

namespace eng {

class Canvas;
class Button;
class SpriteRenderer;
class Camera;
class Text;

class DrawSystem {
public:
    DrawSystem(World& world, UiLayout& layout) : world_(world), layout_(layout) {}

    void build(DrawList& out, int screenW, int screenH);
    // Extra items drawn above everything (the ads overlay, debug).
    void setOverlay(std::function<void(DrawList&, int, int)> f) { overlay_ = std::move(f); }

    // The UI's layout the canvases are drawn with.
    UiLayout& layout() { return layout_; }

    size_t lastItemCount() const { return lastCount_; }
    // How many times the world's renderers were put in draw order: only when
    // one comes or goes or a layer or order changes.
    size_t worldSorts() const { return worldSorts_; }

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
    void drawSprite(DrawList& out, SpriteRenderer& sr, Camera& cam, float ppu, Vec2 view, Vec3 cpos);
    World& world_;
    UiLayout& layout_;
    std::function<void(DrawList&, int, int)> overlay_;
    size_t lastCount_ = 0;
    std::vector<Vec3> corners_;
    std::vector<Drawer> drawers_;
    uint64_t drawersVersion_ = ~0ull;
    size_t worldSorts_ = 0;
    std::vector<TrailRenderer::Stamp> stamps_;
};

}  // namespace eng
