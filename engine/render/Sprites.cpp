// Sprite bounds and draw layers.
#include "render/Sprites.h"

#include <algorithm>
#include <cmath>

#include "core/World.h"
#include "scene/Assets.h"
#include "physics/Physics.h"
#include "platform/Platform.h"

namespace eng {

// Measures sprites in the world and checks draw layer names against the game's list. Bounds follow
// the sprite's pivot and the object's transform, with the size chosen by draw mode. Names loaded
// through the sortingLayer field go through checkDrawLayer, which fails the load; names looked up
// by running code go through sortingLayerIndex, which raises a programmer error.
void SpriteRenderer::reflect(TypeBuilder<SpriteRenderer>& t) {
    t.field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .custom(drawLayerField("sortingLayer", &SpriteRenderer::sortingLayer))
        .field("sortingOrder", &SpriteRenderer::sortingOrder)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("drawMode", &SpriteRenderer::drawMode)
        .field("size", &SpriteRenderer::size)
        .field("slice", &SpriteRenderer::slice);
}

Bounds SpriteRenderer::bounds() const {
    Bounds b;
    if (!sprite) return b;
    float w = sliced() ? size.x : sprite->worldWidth(), h = sliced() ? size.y : sprite->worldHeight();
    if (sliced() && (w <= 0 || h <= 0)) return b;  // a bar grown from nothing has no bounds yet
    // Local edges measured from the pivot: width 4 and pivot.x 0.25 put left at -1 and the right
    // edge at 3.
    float left = -sprite->pivot.x * w, bottom = -sprite->pivot.y * h;
    const Transform& t = transform();
    float z = t.position().z;
    // All four corners are transformed, as a turned sprite's extremes can come from any of them; z
    // is held at the object's own.
    for (Vec3 corner : {Vec3{left, bottom, 0}, Vec3{left + w, bottom, 0}, Vec3{left, bottom + h, 0}, Vec3{left + w, bottom + h, 0}}) {
        Vec3 p = t.transformPoint(corner);
        b.encapsulate({p.x, p.y, z});
    }
    return b;
}

int sortingLayerIndex(const GameInfo& game, const std::string& name) {
    int i = game.layerIndex(name);
    if (i < 0) programmerError("draw layer \"" + name + "\" is not one of game.json's drawLayers; add it there or use one of them");
    return i;
}

void checkDrawLayer(const std::string& layer, LoadContext& ctx) {
    Assets* a = ctx.assets();
    if (!a) return;  // a file that names no assets has no draw layers to check against
    const GameInfo& g = a->game();
    if (g.layerIndex(layer) >= 0) return;
    std::string known;
    for (auto& l : g.drawLayers) known += (known.empty() ? "" : ", ") + l;
    ctx.fail("unknown draw layer \"" + layer + "\" (game.json's layers: " + known + ")");
}

}  // namespace eng
