// World drawing: sprite renderers and draw layers (the camera: render/Camera.h).
#pragma once
#include <string>

#include "core/Component.h"
#include "render/Camera.h"
#include "scene/Assets.h"

namespace eng {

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
int sortingLayerIndex(const GameInfo& game, const std::string& name);
// The same in the running engine's game (for game code).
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
