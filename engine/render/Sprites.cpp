// Camera conversions and sprite bounds.
#include "render/Sprites.h"

#include <algorithm>
#include <cmath>

#include "Engine.h"
#include "physics/Physics.h"
#include "platform/Platform.h"

namespace eng {

void Camera::reflect(TypeBuilder<Camera>& t) {
    t.field("orthographicSize", &Camera::orthographicSize)
        .field("aspect", &Camera::aspect)
        .field("background", &Camera::background)
        .unique();
}

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Engine::current().world().all<Camera>()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->sceneObject().tag == "MainCamera") return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::pixelsPerUnit(int screenW, int screenH) const {
    float byHeight = float(screenH) / (2 * orthographicSize);
    if (aspect <= 0) return byHeight;
    // A screen narrower than the aspect fits the view's width instead.
    return std::min(byHeight, float(screenW) / (2 * orthographicSize * aspect));
}

Vec2 Camera::viewSize() const {
    Platform& p = Engine::current().platform();
    float ppu = pixelsPerUnit(p.width(), p.height());
    return {float(p.width()) / ppu, float(p.height()) / ppu};
}

Vec2 Camera::fittedView() const {
    if (aspect <= 0) return viewSize();
    return {2 * orthographicSize * aspect, 2 * orthographicSize};
}

Vec3 Camera::screenToWorld(Vec2 s, float depth) const {
    Platform& p = Engine::current().platform();
    float ppu = pixelsPerUnit(p.width(), p.height());
    Vec3 c = transform().position();
    return {c.x + (s.x - float(p.width()) / 2) / ppu, c.y - (s.y - float(p.height()) / 2) / ppu, c.z + depth};
}

Vec2 Camera::worldToScreen(Vec3 w) const {
    Platform& p = Engine::current().platform();
    float ppu = pixelsPerUnit(p.width(), p.height());
    Vec3 c = transform().position();
    return {float(p.width()) / 2 + (w.x - c.x) * ppu, float(p.height()) / 2 - (w.y - c.y) * ppu};
}

Ray Camera::screenPointToRay(Vec2 screen) const { return {screenToWorld(screen), {0, 0, 1}}; }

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
    float left = -sprite->pivot.x * w, bottom = -sprite->pivot.y * h;
    const Transform& t = transform();
    float z = t.position().z;
    for (Vec3 corner : {Vec3{left, bottom, 0}, Vec3{left + w, bottom, 0}, Vec3{left, bottom + h, 0}, Vec3{left + w, bottom + h, 0}}) {
        Vec3 p = t.transformPoint(corner);
        b.encapsulate({p.x, p.y, z});
    }
    return b;
}

int sortingLayerIndex(const std::string& name) {
    int i = Engine::current().assets().game().layerIndex(name);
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
