// What of each item of a draw list shows under the opaque art drawn above it:
// all of it, none (it is not drawn), or some texels of a plain copy (only
// those are drawn). Software GL pays for every pixel of every layer, and a
// closing curtain or a full-screen panel would otherwise have the whole scene
// under it drawn for nothing. Depends on the raster cache's opaque rectangles.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "backend/sdl/DrawTarget.h"
#include "backend/sdl/RasterCache.h"
#include "backend/sdl/SvgRaster.h"

namespace eng {

// `p` less `o`, as up to four disjoint rectangles appended to `out`.
void subtract(const PixelRect& p, const PixelRect& o, std::vector<PixelRect>& out);

// The largest upright rectangle of `r`'s own proportions inside `r` turned
// by `angleDeg` about `pivot` (as the renderer turns sprites), into `r`;
// false when there is none.
bool inscribeTurned(RectF& r, Vec2 pivot, float angleDeg);

class HiddenArt {
public:
    struct ItemShows {
        enum Kind : uint8_t { Whole, Hidden, Part } kind = Whole;
        uint32_t first = 0, count = 0;  // Part: its texel rectangles that show, in parts()
        uint32_t seenFirst = 0, seenCount = 0;  // the screen rectangles of it that show, in seen()
    };

    // `skip` false: everything shows. `parts` false: a picture partly hidden is drawn whole.
    HiddenArt(DrawTarget& target, RasterCache& rasters, bool skip, bool parts)
        : target_(target), rasters_(rasters), skip_(skip), parts_(skip && parts) {}

    // From the top of the list down: what the occluders above each item cover.
    void find(const DrawList& list);
    const ItemShows& of(size_t item) const { return shows_[item]; }
    const PixelRect& part(uint32_t k) const { return texels_[k]; }
    // The screen rectangles (disjoint, within its box) of an item partly
    // covered that show; none when all of its box may show or it is hidden.
    const RectF* seen(size_t item, size_t& n) const {
        n = shows_[item].seenCount;
        return n ? seen_.data() + shows_[item].seenFirst : nullptr;
    }
    // Where a text draws (empty when it draws nothing); false when not known.
    // Unset: texts are taken as shown.
    std::function<bool(const DrawText&, RectF&)> textBounds;
    // The screen rectangle that the item surely covers with opaque pixels
    // (an edge at the screen's stands for all beyond it).
    bool opaqueOnScreen(const DrawItem& item, RectF& out);

private:
    // The screen rectangle an item may draw on; false when not known.
    bool boundsOf(const DrawItem& item, RectF& out) const;
    void addOccluder(const RectF& r);
    float areaOnScreen(const RectF& r) const;
    // Whether anything of `box` is left uncovered by the occluders.
    bool uncovered(const RectF& box);
    // The texels of a placed copy that the occluders leave, appended to
    // texels_ as disjoint rectangles; false when that saves too little.
    bool shownTexels(const RasterCache::PlacedCopy& p);

    DrawTarget& target_;
    RasterCache& rasters_;
    bool skip_, parts_;
    std::vector<ItemShows> shows_;  // for the list being drawn
    std::vector<PixelRect> texels_, texelsNext_;
    std::vector<RectF> seen_;
    bool piecesWhole_ = false;  // uncovered() left every piece of the box in pieces_
    std::vector<RectF> occluders_, pieces_, piecesNext_;  // scratch
    std::vector<size_t> byArea_;                          // scratch: occluders, largest first
    static constexpr size_t kMaxOccluders = 8;
    static constexpr size_t kMaxSeen = 8;  // more pieces of an item: not kept
    static constexpr float kMinOccluderArea = 48 * 48;  // screen pixels
};

}  // namespace eng
