// World drawing: the orthographic camera and sprite renderers.
#pragma once
#include <string>

#include "core/Component.h"
#include "scene/Assets.h"

namespace eng {

// The camera looks along +z; `orthographicSize` is half the visible height in
// world units, so the visible width follows the screen's aspect.
class Camera : public Component {
public:
    float orthographicSize = 3.4f;
    Color background{0.1f, 0.08f, 0.06f, 1};

    static void reflect(TypeBuilder<Camera>& t);
    static Camera* main();  // the first live camera tagged "MainCamera", else the first camera

    float pixelsPerUnit(int screenH) const { return float(screenH) / (2 * orthographicSize); }
    // Screen pixels (origin top-left) -> world; z is the camera's z plus depth.
    Vec3 screenToWorld(Vec2 screen, float depth = 0) const;
    Vec2 worldToScreen(Vec3 world) const;
    Vec2 viewSize() const;  // visible width and height in world units
};

// Drawn "Simple" at the picture's own size, or "Sliced" at `size` (world
// units): the picture is cut into a left cap, a middle and a right cap
// (`slice`: each cap's width in art pixels); the caps keep their shape at the
// drawn height and the middle stretches, so a bar can grow from nothing. A
// sliced sprite is drawn unturned and unflipped.
class SpriteRenderer : public Component {
public:
    SpriteRef sprite;
    Color color;
    std::string sortingLayer = "Default";  // "Background", "Default", "DragLayer"
    int sortingOrder = 0;
    bool flipX = false, flipY = false;
    std::string drawMode = "Simple";  // or "Sliced"
    Vec2 size;                         // drawn size when sliced
    float slice = 0;                   // cap width in art pixels when sliced

    bool sliced() const { return drawMode == "Sliced"; }

    static void reflect(TypeBuilder<SpriteRenderer>& t);
    // The sprite's axis-aligned bounds in world space (empty without a sprite).
    Bounds bounds() const;
};

// Draw layers from back to front; an unknown name draws with "Default".
int sortingLayerIndex(const std::string& name);

}  // namespace eng
