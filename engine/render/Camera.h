// The orthographic camera: the world seen on the screen, and the conversions
// between screen pixels and world points.
//   if (Camera* cam = Camera::main()) {
//       Vec3 at = cam->screenToWorld(input().pointerPosition());
//       bool inView = std::abs(at.x - cam->transform().position().x) < cam->viewSize().x / 2;
//   }
#pragma once
#include "core/Component.h"

namespace eng {

struct Ray;  // physics/Physics.h
class Platform;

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
    // The first live camera of the world tagged "MainCamera", else its first camera.
    static Camera* mainOf(World& world);
    static Camera* main();  // mainOf the engine's world: for game code

    float pixelsPerUnit(int screenW, int screenH) const;
    // Screen pixels (origin top-left) -> world; z is the camera's z plus depth.
    Vec3 screenToWorld(Vec2 screen, float depth = 0) const;
    Vec2 worldToScreen(Vec3 world) const;
    // The ray from the camera through a screen point, along +z.
    Ray screenPointToRay(Vec2 screen) const;
    Vec2 viewSize() const;    // visible width and height in world units, the whole screen
    Vec2 fittedView() const;  // the part always in sight: the aspect's rectangle (or the screen)

private:
    Platform& screen() const;
};

}  // namespace eng
