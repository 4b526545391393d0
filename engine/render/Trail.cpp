// Trails: places kept for a short time, drawn as a tapering ribbon.
#include "render/Trail.h"

#include <algorithm>
#include <cmath>

namespace eng {

// Remembers where an object has been and turns those places into stamps. advance() ages the
// places, drops the old ones and adds the current one at the end, so points_ stays ordered from
// oldest to newest. stamps() relies on that order and derives width and colour from age alone,
// changing nothing.
void TrailRenderer::reflect(TypeBuilder<TrailRenderer>& t) {
    t.field("sprite", &TrailRenderer::sprite)
        .field("color", &TrailRenderer::color)
        .field("endColor", &TrailRenderer::endColor)
        .field("time", &TrailRenderer::time)
        .field("startWidth", &TrailRenderer::startWidth)
        .field("endWidth", &TrailRenderer::endWidth)
        .field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .field("sortingLayer", &TrailRenderer::sortingLayer)
        .field("sortingOrder", &TrailRenderer::sortingOrder);
}

void TrailRenderer::advance(float dt) {
    for (Point& p : points_) p.age += dt;
    points_.erase(std::remove_if(points_.begin(), points_.end(), [&](const Point& p) { return p.age > time; }),
                  points_.end());
    Vec2 here = transform().position().xy();
    // Standing still adds nothing, so a trail that stops fades away whole.
    if (!placed_ || (here - lastPlace_).length() >= minVertexDistance) {
        points_.push_back({here, 0});
        lastPlace_ = here;
        placed_ = true;
    }
}

static Color mix(Color a, Color b, float f) {
    return {lerp(a.r, b.r, f), lerp(a.g, b.g, f), lerp(a.b, b.b, f), lerp(a.a, b.a, f)};
}

void TrailRenderer::stamps(std::vector<Stamp>& out) const {
    // Besides the empty trail this rules out a division by zero in the age fraction below.
    if (points_.empty() || time <= 0) return;
    constexpr size_t kMaxStamps = 600;
    auto at = [&](const Point& p) {
        float f = std::clamp(p.age / time, 0.f, 1.f);
        return Stamp{p.pos, lerp(startWidth, endWidth, f), mix(color, endColor, f)};
    };
    out.push_back(at(points_.front()));
    // The limit is on out.size(), so anything the caller left in the vector counts towards it.
    for (size_t i = 1; i < points_.size() && out.size() < kMaxStamps; ++i) {
        Stamp a = at(points_[i - 1]), b = at(points_[i]);
        float len = (b.pos - a.pos).length();
        // Stamps overlap because they stand at 0.3 of the narrower end's width: widths 0.3 and 0.2
        // over a length of 0.15 give spacing 0.06 and three stamps. The floor of 0.01 keeps the
        // division valid when a width is zero.
        float spacing = std::max(0.01f, 0.3f * std::min(a.width, b.width));
        int n = std::max(1, int(std::ceil(len / spacing)));
        // k starts at 1 because the segment's first point was already stamped, by the line before
        // the loop or by the previous segment.
        for (int k = 1; k <= n && out.size() < kMaxStamps; ++k) {
            float f = float(k) / float(n);
            out.push_back({a.pos + (b.pos - a.pos) * f, lerp(a.width, b.width, f), mix(a.color, b.color, f)});
        }
    }
}

}  // namespace eng
