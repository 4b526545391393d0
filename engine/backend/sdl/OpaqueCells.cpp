// OpaqueCells: the opaque cells of a raster's rows, and the largest rectangle of them.
#include "backend/sdl/OpaqueCells.h"

#include <SDL.h>

#include <algorithm>

namespace eng {

void OpaqueCells::add(SDL_Surface* rows, int firstRow, int width, int height) {
    if (!rows || width < kMinSide || height < kMinSide || rows->format->BytesPerPixel != 4) return;
    const int cw = (width + kCell - 1) / kCell, ch = (height + kCell - 1) / kCell;
    if (solid.empty()) {
        w = width;
        h = height;
        solid.assign(size_t(cw) * size_t(ch), 1);
        inked.assign(size_t(cw) * size_t(ch), 0);
    }
    if (w != width || h != height) return;
    const Uint32 amask = rows->format->Amask;
    if (amask == 0) {  // no alpha: opaque all over
        std::fill(inked.begin(), inked.end(), uint8_t(1));
        rowsSeen += std::max(0, std::min(firstRow + rows->h, height) - std::max(firstRow, 0));
        return;
    }
    if (SDL_MUSTLOCK(rows) && SDL_LockSurface(rows) != 0) {
        std::fill(solid.begin(), solid.end(), uint8_t(0));
        std::fill(inked.begin(), inked.end(), uint8_t(1));
        return;
    }
    // Each cell's pixels in these rows ANDed together: its alpha bits stay
    // set only when every pixel is fully opaque (a loop that vectorises);
    // ORed together: some are set when any pixel is not clear.
    const int whole = std::min(rows->w, width) / kCell;
    std::vector<Uint32> acc(static_cast<size_t>(cw)), any(static_cast<size_t>(cw));
    const int y1 = std::min(firstRow + rows->h, height);
    rowsSeen += std::max(0, y1 - std::max(firstRow, 0));
    for (int y = std::max(firstRow, 0); y < y1;) {
        const int cy = y / kCell, yEnd = std::min(y1, (cy + 1) * kCell);
        std::fill(acc.begin(), acc.end(), ~Uint32(0));
        std::fill(any.begin(), any.end(), Uint32(0));
        for (; y < yEnd; ++y) {
            const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rows->pixels) +
                                                                size_t(y - firstRow) * size_t(rows->pitch));
            for (int c = 0; c < whole; ++c) {
                const Uint32* px = row + c * kCell;
                acc[size_t(c)] &= px[0] & px[1] & px[2] & px[3];
                any[size_t(c)] |= px[0] | px[1] | px[2] | px[3];
            }
            for (int x = whole * kCell; x < std::min(rows->w, width); ++x) {
                acc[size_t(x / kCell)] &= row[x];
                any[size_t(x / kCell)] |= row[x];
            }
            for (int c = std::min(rows->w, width) / kCell; c < cw && rows->w < width; ++c) acc[size_t(c)] = 0;
        }
        uint8_t* line = solid.data() + size_t(cy) * size_t(cw);
        for (int c = 0; c < cw; ++c) line[c] &= uint8_t((acc[size_t(c)] & amask) == amask);
        uint8_t* ink = inked.data() + size_t(cy) * size_t(cw);
        for (int c = 0; c < cw; ++c) ink[c] |= uint8_t((any[size_t(c)] & amask) != 0);
    }
    if (SDL_MUSTLOCK(rows)) SDL_UnlockSurface(rows);
}

RectF OpaqueCells::largest() const {
    if (solid.empty() || rowsSeen < h) return {};  // rows not seen are not known to be opaque
    const int cw = (w + kCell - 1) / kCell, ch = (h + kCell - 1) / kCell;
    // Row by row, each column's run of solid cells up to it; the largest
    // rectangle under that histogram (a last column of height 0 ends it).
    std::vector<int> height(size_t(cw) + 1, 0), stack;
    stack.reserve(size_t(cw) + 1);
    int best = 0, bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;
    for (int cy = 0; cy < ch; ++cy) {
        const uint8_t* line = solid.data() + size_t(cy) * size_t(cw);
        for (int c = 0; c < cw; ++c) height[size_t(c)] = line[c] ? height[size_t(c)] + 1 : 0;
        stack.clear();
        for (int c = 0; c <= cw; ++c) {
            while (!stack.empty() && height[size_t(stack.back())] >= height[size_t(c)]) {
                const int hgt = height[size_t(stack.back())];
                stack.pop_back();
                const int from = stack.empty() ? 0 : stack.back() + 1;
                if (hgt * (c - from) > best) {
                    best = hgt * (c - from);
                    bx0 = from, bx1 = c, by0 = cy + 1 - hgt, by1 = cy + 1;
                }
            }
            stack.push_back(c);
        }
    }
    if (best == 0) return {};
    const float x0 = float(bx0 * kCell), x1 = float(std::min(w, bx1 * kCell));
    const float y0 = float(by0 * kCell), y1 = float(std::min(h, by1 * kCell));
    return {x0 / float(w), y0 / float(h), (x1 - x0) / float(w), (y1 - y0) / float(h)};
}

std::optional<RectF> OpaqueCells::inkedBox() const {
    if (inked.empty() || rowsSeen < h) return std::nullopt;
    const int cw = (w + kCell - 1) / kCell, ch = (h + kCell - 1) / kCell;
    int x0 = cw, y0 = ch, x1 = 0, y1 = 0;
    for (int cy = 0; cy < ch; ++cy)
        for (int c = 0; c < cw; ++c)
            if (inked[size_t(cy) * size_t(cw) + size_t(c)]) {
                x0 = std::min(x0, c), x1 = std::max(x1, c + 1);
                y0 = std::min(y0, cy), y1 = std::max(y1, cy + 1);
            }
    if (x1 <= x0) return RectF{0, 0, 0, 0};
    const float px0 = float(x0 * kCell), px1 = float(std::min(w, x1 * kCell));
    const float py0 = float(y0 * kCell), py1 = float(std::min(h, y1 * kCell));
    return RectF{px0 / float(w), py0 / float(h), (px1 - px0) / float(w), (py1 - py0) / float(h)};
}

std::vector<PixelRect> OpaqueCells::inkedParts(size_t maxParts) const {
    std::vector<PixelRect> parts;
    if (inked.empty() || rowsSeen < h) return parts;
    const int cw = (w + kCell - 1) / kCell, ch = (h + kCell - 1) / kCell;
    // A cell wider: filtering reaches a texel past the ink.
    std::vector<uint8_t> grown(inked.size(), 0);
    for (int cy = 0; cy < ch; ++cy)
        for (int c = 0; c < cw; ++c)
            if (inked[size_t(cy) * size_t(cw) + size_t(c)])
                for (int y = std::max(0, cy - 1); y <= std::min(ch - 1, cy + 1); ++y)
                    for (int x = std::max(0, c - 1); x <= std::min(cw - 1, c + 1); ++x) grown[size_t(y) * size_t(cw) + size_t(x)] = 1;
    // Tiles of t x t cells, each row of them as runs of inked tiles; a row
    // whose runs are those of the row above lengthens its rectangles. Too
    // many rectangles: tiles twice as large.
    for (int t = 4; t <= 64; t *= 2) {
        const int tw = (cw + t - 1) / t, th = (ch + t - 1) / t;
        std::vector<uint8_t> tile(size_t(tw) * size_t(th), 0);
        for (int cy = 0; cy < ch; ++cy)
            for (int c = 0; c < cw; ++c)
                if (grown[size_t(cy) * size_t(cw) + size_t(c)]) tile[size_t(cy / t) * size_t(tw) + size_t(c / t)] = 1;
        parts.clear();
        size_t rowStart = 0, prevStart = 0, prevEnd = 0;
        bool tooMany = false;
        for (int ty = 0; ty < th && !tooMany; ++ty) {
            rowStart = parts.size();
            const int y0 = ty * t * kCell, y1 = std::min(h, (ty + 1) * t * kCell);
            for (int tx = 0; tx < tw;) {
                if (!tile[size_t(ty) * size_t(tw) + size_t(tx)]) {
                    ++tx;
                    continue;
                }
                int end = tx;
                while (end < tw && tile[size_t(ty) * size_t(tw) + size_t(end)]) ++end;
                const int x0 = tx * t * kCell, x1 = std::min(w, end * t * kCell);
                parts.push_back({x0, y0, x1 - x0, y1 - y0});
                tx = end;
            }
            // The same runs as the row above: that row's rectangles grow down instead.
            const size_t n = parts.size() - rowStart;
            bool same = n > 0 && n == prevEnd - prevStart;
            for (size_t k = 0; same && k < n; ++k)
                same = parts[prevStart + k].x == parts[rowStart + k].x && parts[prevStart + k].w == parts[rowStart + k].w &&
                       parts[prevStart + k].y + parts[prevStart + k].h == y0;
            if (same) {
                for (size_t k = 0; k < n; ++k) parts[prevStart + k].h += y1 - y0;
                parts.resize(rowStart);
            } else {
                prevStart = rowStart;
                prevEnd = parts.size();
            }
            tooMany = parts.size() > maxParts;
        }
        if (!tooMany) return parts;
    }
    parts.clear();
    return parts;
}

}  // namespace eng
