// A trail: a ribbon that follows its object through the world and fades behind
// it. Each frame the object's place is added when it has moved far enough;
// places older than `time` seconds drop off. Drawn as round stamps of `sprite`
// along the way, `startWidth` wide at the head narrowing to `endWidth`, tinted
// from `color` to `endColor`.
#pragma once
#include <string>
#include <vector>

#include "core/Component.h"
#include "scene/Assets.h"

namespace eng {

class TrailRenderer : public Component {
public:
    SpriteRef sprite;
    Color color;
    Color endColor{1, 1, 1, 0};
    float time = 0.25f;               // seconds a place stays in the ribbon
    float startWidth = 0.3f;          // world units at the head
    float endWidth = 0.05f;           // at the tail
    float minVertexDistance = 0.05f;  // a new place only after this much movement
    std::string sortingLayer = "Default";
    int sortingOrder = 60;

    struct Point {
        Vec2 pos;
        float age;
    };

    static void reflect(TypeBuilder<TrailRenderer>& t);
    // Ages the places and adds the current one; run by the engine's particle
    // pass, after the frame's updates (so a trail made at a press starts where
    // its object is moved to in that frame).
    void advance(float dt);
    const std::vector<Point>& points() const { return points_; }
    void clear() { points_.clear(); placed_ = false; }

    struct Stamp {
        Vec2 pos;
        float width;
        Color color;
    };
    // The stamps that draw the ribbon, tail first.
    void stamps(std::vector<Stamp>& out) const;

private:
    std::vector<Point> points_;  // oldest first; the last is the newest place
    Vec2 lastPlace_;             // the place last added, faded or not
    bool placed_ = false;
};

}  // namespace eng
