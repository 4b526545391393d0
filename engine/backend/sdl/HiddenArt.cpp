// HiddenArt: occluders from the opaque rectangles of kept rasters and of
// opaque rectangles, taken from the top of the list down.
#include "backend/sdl/HiddenArt.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace eng {

void subtract(const PixelRect& p, const PixelRect& o, std::vector<PixelRect>& out) {
    const int px1 = p.x + p.w, py1 = p.y + p.h, ox1 = o.x + o.w, oy1 = o.y + o.h;
    if (o.x >= px1 || ox1 <= p.x || o.y >= py1 || oy1 <= p.y) {
        out.push_back(p);
        return;
    }
    if (o.y > p.y) out.push_back({p.x, p.y, p.w, o.y - p.y});
    if (py1 > oy1) out.push_back({p.x, oy1, p.w, py1 - oy1});
    const int my0 = std::max(p.y, o.y), my1 = std::min(py1, oy1);
    if (o.x > p.x) out.push_back({p.x, my0, o.x - p.x, my1 - my0});
    if (px1 > ox1) out.push_back({ox1, my0, px1 - ox1, my1 - my0});
}

namespace {

void subtract(const RectF& p, const RectF& o, std::vector<RectF>& out) {
    const float px1 = p.x + p.w, py1 = p.y + p.h, ox1 = o.x + o.w, oy1 = o.y + o.h;
    if (o.x >= px1 || ox1 <= p.x || o.y >= py1 || oy1 <= p.y) {
        out.push_back(p);
        return;
    }
    constexpr float kSliver = 1e-3f;
    if (o.y - p.y > kSliver) out.push_back({p.x, p.y, p.w, o.y - p.y});
    if (py1 - oy1 > kSliver) out.push_back({p.x, oy1, p.w, py1 - oy1});
    const float my0 = std::max(p.y, o.y), my1 = std::min(py1, oy1);
    if (o.x - p.x > kSliver) out.push_back({p.x, my0, o.x - p.x, my1 - my0});
    if (px1 - ox1 > kSliver) out.push_back({ox1, my0, px1 - ox1, my1 - my0});
}

}  // namespace

void HiddenArt::find(const DrawList& list) {
    shows_.assign(list.items.size(), ItemShows{});
    texels_.clear();
    seen_.clear();
    if (!skip_) return;
    occluders_.clear();
    for (size_t i = list.items.size(); i-- > 0;) {
        const DrawItem& item = list.items[i];
        RectF box;
        if (!occluders_.empty() && boundsOf(item, box)) {
            RasterCache::PlacedCopy p;
            const auto* d = std::get_if<DrawSprite>(&item);
            if (!uncovered(box)) {
                shows_[i].kind = ItemShows::Hidden;
                ++target_.stats.hiddenDraws;
            } else {
                // What shows of it, when the occluders cover some of its box.
                if (piecesWhole_ && pieces_.size() <= kMaxSeen &&
                    (pieces_.size() != 1 || pieces_[0].w < box.w || pieces_[0].h < box.h)) {
                    shows_[i].seenFirst = uint32_t(seen_.size());
                    shows_[i].seenCount = uint32_t(pieces_.size());
                    seen_.insert(seen_.end(), pieces_.begin(), pieces_.end());
                }
                if (parts_ && d && rasters_.placed(*d, p)) {
                    const size_t first = texels_.size();
                    if (shownTexels(p)) {
                        shows_[i] = {ItemShows::Part, uint32_t(first), uint32_t(texels_.size() - first),
                                     shows_[i].seenFirst, shows_[i].seenCount};
                        ++target_.stats.clippedDraws;
                    }
                }
            }
        }
        RectF opaque;
        if (opaqueOnScreen(item, opaque)) addOccluder(opaque);
    }
}

bool HiddenArt::boundsOf(const DrawItem& item, RectF& out) const {
    // A software renderer's copy may land a pixel off its rectangle.
    const float margin = target_.software ? 1.f : 0.f;
    auto onScreen = [&](RectF b) {
        const float x0 = std::max(b.x - margin, 0.f), y0 = std::max(b.y - margin, 0.f);
        const float x1 = std::min(b.x + b.w + margin, float(target_.listW)), y1 = std::min(b.y + b.h + margin, float(target_.listH));
        out = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
        return std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1);
    };
    if (const auto* r = std::get_if<DrawRect>(&item)) return onScreen(r->box);
    if (const auto* t = std::get_if<DrawText>(&item)) {
        RectF b;
        return textBounds && textBounds(*t, b) && onScreen(b);
    }
    const auto* d = std::get_if<DrawSprite>(&item);
    if (!d || !d->sprite || !finite(d->at) || !finite(d->size) || !std::isfinite(d->angle)) return false;
    if (d->piece) return onScreen({d->at.x, d->at.y, std::fabs(d->size.x), std::fabs(d->size.y)});
    const Sprite& sp = *d->sprite;
    const float w = std::fabs(d->size.x), h = std::fabs(d->size.y);
    const float px = sp.pivot.x * w, py = (1.f - sp.pivot.y) * h;
    if (std::fmod(d->angle, 360.f) == 0.f) {
        const float cx = d->size.x < 0 ? w - px : px, cy = d->size.y < 0 ? h - py : py;
        return onScreen({d->at.x - cx, d->at.y - cy, w, h});
    }
    // Turned about its pivot: within the circle through its farthest corner.
    const float rad = std::hypot(std::max(px, w - px), std::max(py, h - py)) + 1;
    return onScreen({d->at.x - rad, d->at.y - rad, 2 * rad, 2 * rad});
}

bool HiddenArt::opaqueOnScreen(const DrawItem& item, RectF& out) {
    if (const auto* r = std::get_if<DrawRect>(&item)) {
        const RectF& b = r->box;
        if (channel(r->color.a) != 255 || !(b.w > 0) || !(b.h > 0) || !std::isfinite(b.x) || !std::isfinite(b.y)) return false;
        const float rad = std::min({std::isfinite(r->radius) ? std::max(r->radius, 0.f) : 0.f, b.w * 0.5f, b.h * 0.5f});
        out = b.w >= b.h ? RectF{b.x + rad, b.y, b.w - 2 * rad, b.h} : RectF{b.x, b.y + rad, b.w, b.h - 2 * rad};
    } else {
        const auto* d = std::get_if<DrawSprite>(&item);
        if (!d) return false;
        // A copy mirrored left to right hides what the plain copy would, mirrored about its place.
        const bool mirrored = d->size.x < 0 && d->size.y > 0 && !d->piece;
        // A turned copy hides what the upright one would, turned about its pivot.
        const bool turned = !d->piece && d->size.x > 0 && d->size.y > 0 && std::isfinite(d->angle) &&
                            std::fmod(d->angle, 360.f) != 0.f;
        DrawSprite plain;
        if (mirrored || turned) {
            plain = *d;
            plain.size.x = std::fabs(d->size.x);
            plain.angle = 0;
        }
        RasterCache::PlacedCopy p;
        if (channel(d->color.a) != 255 || !rasters_.placed(mirrored || turned ? plain : *d, p) ||
            !(p.raster->opaque.w > 0))
            return false;
        // Filtering blends an inner edge's texels with their clear neighbours
        // half a texel in; at the texture's own edge it does not.
        const RectF& o = p.raster->opaque;
        const float t0 = o.x * float(p.texW), t1 = (o.x + o.w) * float(p.texW);
        const float s0 = o.y * float(p.texH), s1 = (o.y + o.h) * float(p.texH);
        const float u0 = t0 > 0 ? t0 + 0.5f : 0.f, u1 = std::min(float(p.srcW), t1 < float(p.texW) ? t1 - 0.5f : t1);
        const float v0 = s0 > 0 ? s0 + 0.5f : 0.f, v1 = std::min(float(p.srcH), s1 < float(p.texH) ? s1 - 0.5f : s1);
        const float kx = p.dst.w / float(p.srcW), ky = p.dst.h / float(p.srcH);
        out = {p.dst.x + u0 * kx, p.dst.y + v0 * ky, (u1 - u0) * kx, (v1 - v0) * ky};
        if (mirrored) out.x = 2 * d->at.x - (out.x + out.w);
        if (turned && !inscribeTurned(out, d->at, d->angle)) return false;
    }
    // An edge at or past the screen's stands for all beyond it; the others
    // are pulled in past the pixels a software renderer may round them to.
    const float margin = target_.software ? 2.f : 0.f, far = 1e6f;
    float x0 = out.x <= 0 ? -far : out.x + margin, y0 = out.y <= 0 ? -far : out.y + margin;
    float x1 = out.x + out.w >= float(target_.listW) + margin ? far : out.x + out.w - margin;
    float y1 = out.y + out.h >= float(target_.listH) + margin ? far : out.y + out.h - margin;
    out = {x0, y0, x1 - x0, y1 - y0};
    return x1 > x0 && y1 > y0;
}

bool inscribeTurned(RectF& r, Vec2 pivot, float angleDeg) {
    // The rectangle's middle turns about the pivot as the renderer turns it
    // (counter-clockwise on screen, y down); the upright rectangle kept is the
    // turned one's own shape shrunk until its corners lie inside it.
    constexpr float kDegToRad = 3.14159265358979f / 180.f;
    const float ca = std::cos(angleDeg * kDegToRad), sa = std::sin(angleDeg * kDegToRad);
    const float ac = std::fabs(ca), as = std::fabs(sa);
    const float a = r.w * 0.5f, b = r.h * 0.5f;
    const float ux = r.x + a - pivot.x, uy = r.y + b - pivot.y;
    const float mx = pivot.x + ux * ca + uy * sa, my = pivot.y - ux * sa + uy * ca;
    const float k = std::min(a / (a * ac + b * as), b / (a * as + b * ac));
    if (!(k > 0) || !std::isfinite(mx) || !std::isfinite(my)) return false;
    r = {mx - k * a, my - k * b, 2 * k * a, 2 * k * b};
    return true;
}

float HiddenArt::areaOnScreen(const RectF& r) const {
    // An edge at the screen's stands for all beyond it: only what is on it counts.
    const float w = std::min(r.x + r.w, float(target_.listW)) - std::max(r.x, 0.f);
    const float h = std::min(r.y + r.h, float(target_.listH)) - std::max(r.y, 0.f);
    return w > 0 && h > 0 ? w * h : 0.f;
}

// Kept by what they hide on the screen (of sparks at its edge, almost nothing).
void HiddenArt::addOccluder(const RectF& r) {
    const float area = areaOnScreen(r);
    if (area < kMinOccluderArea) return;
    if (occluders_.size() < kMaxOccluders) {
        occluders_.push_back(r);
        return;
    }
    auto smallest = std::min_element(occluders_.begin(), occluders_.end(),
                                     [&](const RectF& a, const RectF& b) { return areaOnScreen(a) < areaOnScreen(b); });
    if (areaOnScreen(*smallest) < area) *smallest = r;
}

bool HiddenArt::uncovered(const RectF& box) {
    constexpr size_t kMaxPieces = 64;  // past it, the box is taken as shown
    pieces_.assign(1, box);
    piecesWhole_ = false;
    for (const RectF& o : occluders_) {
        piecesNext_.clear();
        for (const RectF& p : pieces_) subtract(p, o, piecesNext_);
        std::swap(pieces_, piecesNext_);
        if (pieces_.empty()) return false;
        if (pieces_.size() > kMaxPieces) return true;
    }
    piecesWhole_ = true;
    return true;
}

bool HiddenArt::shownTexels(const RasterCache::PlacedCopy& p) {
    // In the copy's texels, each occluder taken in to the whole texels it
    // covers: the rectangles left share exact edges, and every texel that
    // shows is drawn once, where the whole copy would draw it. The largest
    // occluders first (a dialog's panel before its buttons); one that would
    // cut what is left into more than kMaxParts rectangles is left out, so
    // that the small ones never cost the large ones their saving.
    constexpr size_t kMaxParts = 8;
    const float kx = p.dst.w / float(p.srcW), ky = p.dst.h / float(p.srcH);
    byArea_.clear();
    for (size_t k = 0; k < occluders_.size(); ++k) byArea_.push_back(k);
    std::stable_sort(byArea_.begin(), byArea_.end(), [&](size_t a, size_t b) {
        return occluders_[a].w * occluders_[a].h > occluders_[b].w * occluders_[b].h;
    });
    const size_t first = texels_.size();
    texelsNext_.assign(1, PixelRect{0, 0, p.srcW, p.srcH});
    for (size_t k : byArea_) {
        const RectF& o = occluders_[k];
        auto texel = [](float t, int n) { return int(std::clamp(t, 0.f, float(n))); };
        const int u0 = texel(std::ceil((o.x - p.dst.x) / kx), p.srcW);
        const int u1 = texel(std::floor((o.x + o.w - p.dst.x) / kx), p.srcW);
        const int v0 = texel(std::ceil((o.y - p.dst.y) / ky), p.srcH);
        const int v1 = texel(std::floor((o.y + o.h - p.dst.y) / ky), p.srcH);
        if (u1 <= u0 || v1 <= v0) continue;
        texels_.resize(first);
        for (const PixelRect& r : texelsNext_) subtract(r, PixelRect{u0, v0, u1 - u0, v1 - v0}, texels_);
        if (texels_.size() - first > kMaxParts) continue;
        texelsNext_.assign(texels_.begin() + long(first), texels_.end());
    }
    texels_.resize(first);
    long shown = 0;
    for (const PixelRect& r : texelsNext_) shown += long(r.w) * long(r.h);
    if (float(shown) >= 0.9f * float(p.srcW) * float(p.srcH)) return false;
    texels_.insert(texels_.end(), texelsNext_.begin(), texelsNext_.end());
    return true;
}

}  // namespace eng
