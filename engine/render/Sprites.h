// World drawing: the orthographic camera and sprite renderers.
#pragma once
#include <string>

#include "core/Component.h"
#include "scene/Assets.h"

namespace eng {

struct Ray;  // physics/Physics.h

// The camera looks along +z; `orthographicSize` is half the visible height in
// world units, so the visible width follows the screen's aspect.
// With `aspect` set (width over height, e.g. 1.5), the view is that of a screen
// of that shape: its rectangle, 2 x orthographicSize high, is fitted whole into
// the real screen without stretching, centred; the strips left over on a wider
// or taller screen show more of the scene around it.
class Camera : public Component {
public:
    float orthographicSize = 3.4f;
    float aspect = 0;  // 0: the screen's own
    Color background{0.1f, 0.08f, 0.06f, 1};

    static void reflect(TypeBuilder<Camera>& t);
    static Camera* main();  // the first live camera tagged "MainCamera", else the first camera

    float pixelsPerUnit(int screenW, int screenH) const;
    // Screen pixels (origin top-left) -> world; z is the camera's z plus depth.
    Vec3 screenToWorld(Vec2 screen, float depth = 0) const;
    Vec2 worldToScreen(Vec3 world) const;
    // The ray from the camera through a screen point, along +z.
    Ray screenPointToRay(Vec2 screen) const;
    Vec2 viewSize() const;    // visible width and height in world units, the whole screen
    Vec2 fittedView() const;  // the part always in sight: the aspect's rectangle (or the screen)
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
    std::string sortingLayer = "Default";  // one of game.json's draw layers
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

// The place of a draw layer in game.json's list, back to front. A name that
// is not there is a programmer's error (in a scene file, an asset error).
int sortingLayerIndex(const std::string& name);

// Throws AssetError (through ctx) for a name that is not one of the draw layers.
void checkDrawLayer(const std::string& layer, LoadContext& ctx);

// A draw-layer field: a name of game.json's list, else an asset error.
template <class T>
FieldInfo drawLayerField(const std::string& name, std::string T::*member) {
    FieldInfo f;
    f.name = name;
    f.load = [member](Component& c, const Json& j, LoadContext& ctx) {
        std::string layer;
        FieldIO<std::string>::load(j, layer, ctx);
        checkDrawLayer(layer, ctx);
        static_cast<T&>(c).*member = layer;
    };
    f.dump = [member](const Component& c) { return Json(static_cast<const T&>(c).*member); };
    f.copy = [member](Component& d, const Component& s, const RemapTable&) {
        static_cast<T&>(d).*member = static_cast<const T&>(s).*member;
    };
    return f;
}


}  // namespace eng
