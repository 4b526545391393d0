// Overlap tests between round shapes and polygons.
#include "physics/Shape2D.h"

#include <algorithm>
#include <cmath>

namespace eng {

// Decides whether two outlines touch by reducing each case to distances between segments. A round
// shape is a segment with a radius, so it meets another shape when the segments come within that
// radius. Edge distances alone miss a shape lying wholly inside a polygon, so the polygon tests
// also check for points inside.
static float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
static float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

float distancePointSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = dot(ab, ab);
    // A segment of length 0, such as an unswept circle's, is treated as the point a and avoids a
    // division by 0.
    float t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    return (p - (a + ab * t)).length();
}

static bool segmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    float d1 = cross(b - a, c - a), d2 = cross(b - a, d - a);
    float d3 = cross(d - c, a - c), d4 = cross(d - c, b - c);
    // Strict signs leave touching and collinear segments to the end-point distances in
    // distanceSegmentSegment, which come out as 0 there.
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

float distanceSegmentSegment(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    if (segmentsCross(a, b, c, d)) return 0;
    return std::min({distancePointSegment(a, c, d), distancePointSegment(b, c, d), distancePointSegment(c, a, b),
                     distancePointSegment(d, a, b)});
}

bool insidePolygon(Vec2 p, const std::vector<Vec2>& pts) {
    // Even-odd rule: count the edges a ray to +x crosses.
    bool in = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        Vec2 a = pts[i], b = pts[j];
        // Counting one end of an edge but not the other makes a corner level with p count
        // correctly, and guarantees that b.y - a.y is not 0.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
    }
    return in;
}

static bool roundPolygon(const Shape2D& r, const Shape2D& poly) {
    const auto& pts = poly.points;
    // Also keeps size() - 1 below from wrapping on an empty list.
    if (pts.size() < 2) return false;
    if (pts.size() >= 3 && (insidePolygon(r.from, pts) || insidePolygon(r.to, pts))) return true;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
        if (distanceSegmentSegment(r.from, r.to, pts[j], pts[i]) <= r.radius) return true;
    return false;
}

// The square of distancePointSegment, the same sums without the root.
static float squaredDistancePointSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = dot(ab, ab);
    float t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    Vec2 d = p - (a + ab * t);
    return d.x * d.x + d.y * d.y;
}

// distanceSegmentSegment(a, b, c, d) <= 0: a root is 0 only where its square is.
static bool segmentsTouch(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    if (segmentsCross(a, b, c, d)) return true;
    return std::min({squaredDistancePointSegment(a, c, d), squaredDistancePointSegment(b, c, d),
                     squaredDistancePointSegment(c, a, b), squaredDistancePointSegment(d, a, b)}) <= 0;
}

namespace {
// A rectangle round some points, a little wider than rounding in the exact
// tests could ever reach: what lies outside it cannot touch what lies inside.
struct Reach {
    float left, right, bottom, top;
    static Reach of(Vec2 a, Vec2 b) { return Reach{std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)}.widened(); }
    Reach widened() const {
        float margin = 1e-3f + 1e-5f * std::max({std::abs(left), std::abs(right), std::abs(bottom), std::abs(top)});
        return {left - margin, right + margin, bottom - margin, top + margin};
    }
    bool meets(const Reach& o) const { return left <= o.right && o.left <= right && bottom <= o.top && o.bottom <= top; }
};

Reach reachOf(const std::vector<Vec2>& pts) {
    Reach r{pts[0].x, pts[0].x, pts[0].y, pts[0].y};
    for (Vec2 p : pts) r = {std::min(r.left, p.x), std::max(r.right, p.x), std::min(r.bottom, p.y), std::max(r.top, p.y)};
    return r.widened();
}
}  // namespace

static bool polygonPolygon(const Shape2D& a, const Shape2D& b) {
    const auto &p = a.points, &q = b.points;
    if (p.size() < 3 || q.size() < 3) return false;
    // Only edges that come near the other outline at all are held against its edges.
    const Reach qReach = reachOf(q);
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const Reach edge = Reach::of(p[j], p[i]);
        if (!edge.meets(qReach)) continue;
        for (size_t k = 0, l = q.size() - 1; k < q.size(); l = k++)
            if (edge.meets(Reach::of(q[l], q[k])) && segmentsTouch(p[j], p[i], q[l], q[k])) return true;
    }
    // No edges meet: one lies wholly inside the other, or they are apart.
    return insidePolygon(p[0], q) || insidePolygon(q[0], p);
}

bool overlaps(const Shape2D& a, const Shape2D& b) {
    using K = Shape2D::Kind;
    if (a.kind == K::Round && b.kind == K::Round)
        return distanceSegmentSegment(a.from, a.to, b.from, b.to) <= a.radius + b.radius;
    if (a.kind == K::Round) return roundPolygon(a, b);
    if (b.kind == K::Round) return roundPolygon(b, a);
    return polygonPolygon(a, b);
}

}  // namespace eng
