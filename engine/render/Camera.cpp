// Camera conversions.
#include "render/Camera.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/Errors.h"
#include "core/World.h"
#include "physics/Physics.h"
#include "platform/Platform.h"

namespace eng {

// Picks the camera a world is seen through and converts between screen pixels and world units for
// a view without perspective. The conversions share one scale, pixelsPerUnit, fed with the
// Platform's current width and height, and are centred on the camera's position. Screen y grows
// downward and world y upward, so y changes sign on the way in either direction.
void Camera::reflect(TypeBuilder<Camera>& t) {
    t.field("orthographicSize", &Camera::orthographicSize)
        .field("aspect", &Camera::aspect)
        .field("background", &Camera::background)
        .unique();
}

Camera* Camera::mainOf(World& world) {
    // Asked many times a frame: the answer stands while no component comes,
    // goes or is switched on or off (an object's tag is given as it is made).
    thread_local struct {
        const World* world = nullptr;
        uint64_t switches = 0;
        Camera* camera = nullptr;
    } kept;
    // One answer is kept per thread, so asking for two worlds by turns searches each time. A null
    // answer is kept as well.
    if (kept.world == &world && kept.switches == world.switchesVersion()) return kept.camera;
    Camera* found = nullptr;
    for (Camera* c : world.all<Camera>()) {
        if (!c->isActiveAndEnabled()) continue;
        if (std::string_view(c->sceneObject().tag) == "MainCamera") {  // lengths first
            found = c;
            break;
        }
        if (!found) found = c;
    }
    kept = {&world, world.switchesVersion(), found};
    return found;
}

float Camera::pixelsPerUnit(int screenW, int screenH) const {
    // With orthographicSize 3.4, a screen 680 high gives 680 / 6.8 = 100 pixels a unit. With
    // aspect 1.5 the view is 10.2 units wide, so a screen 816 wide allows only 816 / 10.2 = 80,
    // and the smaller is taken.
    float byHeight = float(screenH) / (2 * orthographicSize);
    if (aspect <= 0) return byHeight;
    // A screen narrower than the aspect fits the view's width instead.
    return std::min(byHeight, float(screenW) / (2 * orthographicSize * aspect));
}

Platform& Camera::screen() const {
    Platform* p = world().services().platform;
    if (!p) programmerError("a camera in a world without a screen; hand the world its Platform");
    return *p;
}

Vec2 Camera::viewSize() const {
    Platform& p = screen();
    float ppu = pixelsPerUnit(p.width(), p.height());
    return {float(p.width()) / ppu, float(p.height()) / ppu};
}

Vec2 Camera::fittedView() const {
    if (aspect <= 0) return viewSize();
    return {2 * orthographicSize * aspect, 2 * orthographicSize};
}

Vec3 Camera::screenToWorld(Vec2 s, float depth) const {
    Platform& p = screen();
    float ppu = pixelsPerUnit(p.width(), p.height());
    Vec3 c = transform().position();
    // The inverse of worldToScreen in x and y; depth only moves z.
    return {c.x + (s.x - float(p.width()) / 2) / ppu, c.y - (s.y - float(p.height()) / 2) / ppu, c.z + depth};
}

Vec2 Camera::worldToScreen(Vec3 w) const {
    Platform& p = screen();
    float ppu = pixelsPerUnit(p.width(), p.height());
    Vec3 c = transform().position();
    return {float(p.width()) / 2 + (w.x - c.x) * ppu, float(p.height()) / 2 - (w.y - c.y) * ppu};
}

Ray Camera::screenPointToRay(Vec2 screen) const { return {screenToWorld(screen), {0, 0, 1}}; }

}  // namespace eng
