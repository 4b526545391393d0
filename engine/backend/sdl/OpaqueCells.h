// Which cells of a raster are fully opaque, and which hold any ink, read from
// its rows as they are made: the largest opaque rectangle of a picture lets the
// art under it go undrawn, and the box around its ink lets its clear margins
// go undrawn. Depends on SDL2.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "backend/sdl/SvgRaster.h"
#include "core/Math.h"

struct SDL_Surface;

namespace eng {

// Cells of kCell x kCell pixels, from the raster's rows as they come (in any
// order); the largest rectangle of them is never larger than the raster's
// opaque pixels. Small rasters hide little and are not looked at.
struct OpaqueCells {
    static constexpr int kCell = 4, kMinSide = 64;
    int w = 0, h = 0, rowsSeen = 0;
    std::vector<uint8_t> solid, inked;
    // Rows [firstRow, firstRow + rows->h) of a width x height raster.
    void add(SDL_Surface* rows, int firstRow, int width, int height);
    // As fractions of the raster's size; w = 0: none.
    RectF largest() const;
    // The box around the cells with any pixel not fully clear, as fractions
    // of the raster's size (w = 0: the raster is clear all over); none when
    // not every row was seen.
    std::optional<RectF> inkedBox() const;
    // The raster's inked cells, a cell wider all round, as at most
    // `maxParts` disjoint rectangles of tiles (in the raster's pixels): art
    // whose ink lies in patches (stains, bubbles over a wall) is drawn only
    // there. Empty when not every row was seen or no rectangles that few do.
    std::vector<PixelRect> inkedParts(size_t maxParts) const;
};

}  // namespace eng
