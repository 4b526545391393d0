// 2D shapes in world space for trigger contacts: a round shape (a circle, or a
// capsule when a circle is swept along a segment during one fixed step) and a
// polygon (any simple outline, convex or not, points in order).
#pragma once
#include <vector>

#include "core/Math.h"

namespace eng {

struct Shape2D {
    enum class Kind { Round, Polygon };
    Kind kind = Kind::Round;
    // Round: every point within `radius` of the segment from..to (from == to: a circle).
    Vec2 from, to;
    float radius = 0;
    // Polygon: the outline's corners.
    std::vector<Vec2> points;

    static Shape2D circle(Vec2 c, float r) { return {Kind::Round, c, c, r, {}}; }
    static Shape2D capsule(Vec2 a, Vec2 b, float r) { return {Kind::Round, a, b, r, {}}; }
    static Shape2D polygon(std::vector<Vec2> pts) { return {Kind::Polygon, {}, {}, 0, std::move(pts)}; }
};

// True when the two shapes share at least one point (touching counts).
bool overlaps(const Shape2D& a, const Shape2D& b);

// Helpers, exposed for the colliders and their tests.
float distancePointSegment(Vec2 p, Vec2 a, Vec2 b);
float distanceSegmentSegment(Vec2 a, Vec2 b, Vec2 c, Vec2 d);
bool insidePolygon(Vec2 p, const std::vector<Vec2>& pts);

}  // namespace eng
