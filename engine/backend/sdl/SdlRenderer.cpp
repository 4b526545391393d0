// SdlRenderer: draws a DrawList through SDL_Renderer calls. Sections: caches,
// sprites (SVG, pixel images, fills), text, rectangles, read-back.
#include "backend/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <thread>

#include "core/Errors.h"
#include "core/Log.h"

namespace eng {

namespace {

constexpr int kMaxRaster = 4096;  // larger art is drawn scaled up from this
// One open font is kept per size and outline pair; opening a ninth closes the one used longest ago
// (see font()).
constexpr size_t kMaxFonts = 8;

// Rounds to the nearest step, so an alpha of 0.9985 already becomes 255. opaqueOnScreen tests
// opacity on this rounded value, the same one SDL is given, not on the float.
Uint8 channel(float v) { return Uint8(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
SDL_Color sdlColor(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

// The tint stays on the texture after the draw, and cached textures are shared between items, so
// each copy has to set its own first. drawPolygon and drawMesh put it back to white because their
// colour rides on the vertices.
void tint(SDL_Texture* t, Color c) {
    SDL_SetTextureColorMod(t, channel(c.r), channel(c.g), channel(c.b));
    SDL_SetTextureAlphaMod(t, channel(c.a));
}

// Screen angle (counter-clockwise, degrees) to SDL's clockwise degrees.
double sdlAngle(float ccwDegrees) { return -double(ccwDegrees); }

// One NaN or infinite coordinate is enough to turn an item away before it reaches the casts to int
// and SDL.
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// `p` less `o`, as up to four disjoint rectangles appended to `out`.
void subtract(const PixelRect& p, const PixelRect& o, std::vector<PixelRect>& out) {
    // The strips above and below take the full width, those left and right only the height in
    // between, so nothing overlaps. {0,0,10,10} less {3,4,2,2} gives {0,0,10,4}, {0,6,10,4},
    // {0,4,3,2} and {5,4,5,2}: 96 of the 100 units.
    const int px1 = p.x + p.w, py1 = p.y + p.h, ox1 = o.x + o.w, oy1 = o.y + o.h;
    // Rectangles that only touch do not overlap, and `p` comes back whole. When `o` covers `p`
    // entirely none of the four strips is added, which is how callers learn that nothing is left.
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

// The same cut in screen units, used by uncovered(). Strips no thicker than kSliver are dropped,
// so these pieces may fall slightly short of the exact remainder.
void subtract(const RectF& p, const RectF& o, std::vector<RectF>& out) {
    const float px1 = p.x + p.w, py1 = p.y + p.h, ox1 = o.x + o.w, oy1 = o.y + o.h;
    if (o.x >= px1 || ox1 <= p.x || o.y >= py1 || oy1 <= p.y) {
        out.push_back(p);
        return;
    }
    // Two panels that meet at a rounded edge would otherwise leave a hair-thin strip that counts
    // as still showing, and the art beneath would be drawn in full for it.
    constexpr float kSliver = 1e-3f;
    if (o.y - p.y > kSliver) out.push_back({p.x, p.y, p.w, o.y - p.y});
    if (py1 - oy1 > kSliver) out.push_back({p.x, oy1, p.w, py1 - oy1});
    const float my0 = std::max(p.y, o.y), my1 = std::min(py1, oy1);
    if (o.x - p.x > kSliver) out.push_back({p.x, my0, o.x - p.x, my1 - my0});
    if (px1 - ox1 > kSliver) out.push_back({ox1, my0, px1 - ox1, my1 - my0});
}

}  // namespace

// ============================================================================
// [SECTION] Opaque pixels
// ============================================================================

void SdlRenderer::OpaqueCells::add(SDL_Surface* rows, int firstRow, int width, int height) {
    // The pixels are read below as 32-bit words, so other formats are left out. `solid` then stays
    // empty and largest() reports no opaque area, which only costs a skipped optimisation.
    if (!rows || width < kMinSide || height < kMinSide || rows->format->BytesPerPixel != 4) return;
    // Rounded up, so a last cell that is only partly inside the picture still has its own entry.
    const int cw = (width + kCell - 1) / kCell, ch = (height + kCell - 1) / kCell;
    // The first rows fix the picture's size and start each cell as solid. Later calls can only
    // clear cells, so the bands of one picture may arrive in any order.
    if (solid.empty()) {
        w = width;
        h = height;
        solid.assign(size_t(cw) * size_t(ch), 1);
    }
    // Rows for another size are neither used nor counted in rowsSeen.
    if (w != width || h != height) return;
    const Uint32 amask = rows->format->Amask;
    if (amask == 0) {  // no alpha: opaque all over
        // The cells keep their value; only the rows are counted, clipped to the picture's height,
        // so that largest() can tell when it has seen them all.
        rowsSeen += std::max(0, std::min(firstRow + rows->h, height) - std::max(firstRow, 0));
        return;
    }
    // Pixels that cannot be read may be clear, so the whole picture is given up as not opaque.
    if (SDL_MUSTLOCK(rows) && SDL_LockSurface(rows) != 0) {
        std::fill(solid.begin(), solid.end(), uint8_t(0));
        return;
    }
    // Each cell's pixels in these rows ANDed together: its alpha bits stay
    // set only when every pixel is fully opaque (a loop that vectorises).
    const int whole = std::min(rows->w, width) / kCell;
    // One word per cell across, reused for each row of cells.
    std::vector<Uint32> acc(static_cast<size_t>(cw));
    const int y1 = std::min(firstRow + rows->h, height);
    rowsSeen += std::max(0, y1 - std::max(firstRow, 0));
    // Goes one row of cells at a time, since a band may begin or end inside one. With cells of 4,
    // a band of rows 6 to 10 is handled as rows 6 and 7 (cell row 1) and then 8 to 10 (cell row
    // 2).
    for (int y = std::max(firstRow, 0); y < y1;) {
        const int cy = y / kCell, yEnd = std::min(y1, (cy + 1) * kCell);
        std::fill(acc.begin(), acc.end(), ~Uint32(0));
        for (; y < yEnd; ++y) {
            const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rows->pixels) +
                                                                size_t(y - firstRow) * size_t(rows->pitch));
            for (int c = 0; c < whole; ++c) {
                const Uint32* px = row + c * kCell;
                // Exactly four words are combined, so this covers a cell's whole width only while
                // kCell is 4; changing kCell means changing this line too.
                acc[size_t(c)] &= px[0] & px[1] & px[2] & px[3];
            }
            // The pixels right of the last whole cell. A picture 10 wide with cells of 4 has two
            // whole cells, and pixels 8 and 9 go to the third.
            for (int x = whole * kCell; x < std::min(rows->w, width); ++x) acc[size_t(x / kCell)] &= row[x];
            // A surface narrower than the picture says nothing about the columns beyond it, so
            // those cells count as not opaque.
            for (int c = std::min(rows->w, width) / kCell; c < cw && rows->w < width; ++c) acc[size_t(c)] = 0;
        }
        uint8_t* line = solid.data() + size_t(cy) * size_t(cw);
        // ANDed into what is already there: when two bands share a row of cells, both have to be
        // opaque for the cell to stay solid.
        for (int c = 0; c < cw; ++c) line[c] &= uint8_t((acc[size_t(c)] & amask) == amask);
    }
    if (SDL_MUSTLOCK(rows)) SDL_UnlockSurface(rows);
}

// Finds the largest rectangle of solid cells and returns it as fractions of the picture, so that
// it holds at whatever size the texture is drawn. An empty rectangle means that none is known.
RectF SdlRenderer::OpaqueCells::largest() const {
    if (solid.empty() || rowsSeen < h) return {};  // rows not seen are not known to be opaque
    const int cw = (w + kCell - 1) / kCell, ch = (h + kCell - 1) / kCell;
    // Row by row, each column's run of solid cells up to it; the largest
    // rectangle under that histogram (a last column of height 0 ends it).
    std::vector<int> height(size_t(cw) + 1, 0), stack;
    stack.reserve(size_t(cw) + 1);
    int best = 0, bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;
    for (int cy = 0; cy < ch; ++cy) {
        const uint8_t* line = solid.data() + size_t(cy) * size_t(cw);
        // Counts solid cells upwards from this row; a cell that is not solid starts its column
        // again at 0.
        for (int c = 0; c < cw; ++c) height[size_t(c)] = line[c] ? height[size_t(c)] + 1 : 0;
        stack.clear();
        // The stack holds columns of rising height. For heights 2, 3, 1 and the closing 0: column
        // 2 pops column 1 (3 by 1 = 3) and column 0 (2 by 2 = 4), then the end pops column 2 (1 by
        // 3 = 3). The best is 4, over columns 0 and 1.
        for (int c = 0; c <= cw; ++c) {
            while (!stack.empty() && height[size_t(stack.back())] >= height[size_t(c)]) {
                const int hgt = height[size_t(stack.back())];
                stack.pop_back();
                // The popped height reaches left as far as the nearest lower column, which is the
                // one now on top of the stack, or to the picture's edge when the stack is empty.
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
    // The last cells may stick out past the picture, so the far edges are cut back: with cells of
    // 4, a picture 10 wide ends at 10 and not at 12.
    const float x0 = float(bx0 * kCell), x1 = float(std::min(w, bx1 * kCell));
    const float y0 = float(by0 * kCell), y1 = float(std::min(h, by1 * kCell));
    return {x0 / float(w), y0 / float(h), (x1 - x0) / float(w), (y1 - y0) / float(h)};
}

// ============================================================================
// [SECTION] Cache entries
// ============================================================================

struct SdlRenderer::Tex {
    // Owned by this entry and destroyed with it, so it must not outlive the SDL_Renderer that made
    // it.
    SDL_Texture* tex = nullptr;
    // Width times height times 4, as added to stats_.svgCacheBytes; evictSvg takes the same number
    // off again.
    size_t bytes = 0;
    // The value of frame_ when it was last used. trimCaches does not evict an entry stamped with
    // the current frame.
    uint64_t lastFrame = 0;
    bool forScene = false;  // made ahead for the scene loaded last: kept until the next load
    RectF shown{0, 0, 1, 1};  // a part raster: the part of the picture it holds, as fractions
    // Both stay 0 for a whole raster, which tells placedCopy to use the texture's full size.
    int partW = 0, partH = 0;  // and its size in pixels
    RectF opaque;  // its fully opaque pixels, as fractions of the texture (w = 0: none known)
    ~Tex() { if (tex) SDL_DestroyTexture(tex); }
};

struct SdlRenderer::PixelTex {
    SDL_Texture* tex = nullptr;
    std::weak_ptr<PixelImage> owner;  // the key's address is only trusted while this lives
    // The size the texture was made for; an image that changes size gets a new texture.
    int w = 0, h = 0;
    // The image version last uploaded. Whoever changes the pixels has to change the image's
    // version, or the old picture stays on screen.
    uint64_t version = 0;
    // Holds uploads to one per frame, even when several items draw the same image.
    uint64_t uploadedFrame = 0;
    bool uploaded = false;
    ~PixelTex() { if (tex) SDL_DestroyTexture(tex); }
};

struct SdlRenderer::TextTex {
    SDL_Texture* fill = nullptr;
    SDL_Texture* outline = nullptr;
    // Pixel sizes of the two textures. outlinePx stays 0 when no outline was rendered, while
    // outlineAsked below keeps the width that was requested.
    int fw = 0, fh = 0, ow = 0, oh = 0, outlinePx = 0;
    std::string identity;  // its words, alignment and wrapping (textSizes_)
    // The values the text was asked for with. evictText matches all three to remove the right
    // entry from textSizes_, so they hold the request even when the outline could not be rendered.
    int sizePx = 0, outlineAsked = 0, wrapPx = 0;
    size_t bytes = 0;
    uint64_t lastFrame = 0;
    bool ahead = false;  // rendered ahead for a scene
    ~TextTex() {
        if (fill) SDL_DestroyTexture(fill);
        if (outline) SDL_DestroyTexture(outline);
    }
};

size_t SdlRenderer::SvgKeyHash::operator()(const SvgKey& k) const {
    // The part flag joins the uid as its lowest bit, so a part and a whole raster of the same size
    // feed different values to the hash. The multiplication spreads neighbouring uids across the
    // word before width and height are mixed in.
    return std::hash<uint64_t>()((k.uid * 2 + (k.part ? 1 : 0)) * 0x9E3779B97F4A7C15ull ^
                                 (uint64_t(uint32_t(k.w)) << 32 | uint32_t(k.h)));
}

// ============================================================================
// [SECTION] Life and frame
// ============================================================================

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SdlRendererOptions options)
    : r_(renderer), opt_(std::move(options)) {
    // The game's own font must be there and readable: without it every text is lost.
    bool ownFont = opt_.fontBytes.empty() && opt_.readAsset;
    // Only a font read through readAsset is required. Font bytes handed in by the caller are not
    // tried here; if they cannot be opened, font() logs it and texts are left out.
    if (ownFont) {
        auto bytes = opt_.readAsset(opt_.fontPath);
        if (!bytes) throw AssetError(opt_.fontPath, "", "font not found");
        if (bytes->empty()) throw AssetError(opt_.fontPath, "", "the font file is empty");
        opt_.fontBytes = std::move(*bytes);
    }
    ttfInit_ = TTF_Init() == 0;
    if (!ttfInit_) logError(std::string("text: SDL_ttf did not start: ") + TTF_GetError());
    if (ownFont && ttfInit_) {
        // Opened once at an arbitrary size, just to learn at start-up whether SDL_ttf can read it.
        // SDL_RWFromConstMem does not copy, so opt_.fontBytes must stay unchanged for as long as
        // fonts are open.
        SDL_RWops* rw = SDL_RWFromConstMem(opt_.fontBytes.data(), int(opt_.fontBytes.size()));
        TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, 24) : nullptr;
        if (!f) {
            // The message is taken before SDL_ttf shuts down. The shutdown happens here because a
            // constructor that throws never gets its destructor run.
            std::string why = TTF_GetError();
            TTF_Quit();
            throw AssetError(opt_.fontPath, "", "not a font the game can read (" + why + ")");
        }
        TTF_CloseFont(f);
    }
    IMG_Init(IMG_INIT_PNG);  // for screenshots; SVG needs no init
    // Reached when there was neither a reader nor font bytes: the renderer still works, without
    // texts.
    if (opt_.fontBytes.empty()) {
        fontMissing_ = true;
        logError("text: font " + opt_.fontPath + " could not be read; texts are not drawn");
    }
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    const bool software = SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // An explicit option wins; otherwise only software renderers draw turned sprites as polygons.
    polygonTurns_ = opt_.polygonTurns.value_or(software);
    // Drawing only the parts that show builds on the findHidden pass, so it is off whenever
    // skipHidden is off, whatever drawShownParts says.
    drawShownParts_ = opt_.skipHidden && opt_.drawShownParts.value_or(!software);
    software_ = software;
}

// Order matters: textures need the SDL_Renderer still alive, and the fonts have to be closed
// before TTF_Quit. The renderer itself is not destroyed here.
SdlRenderer::~SdlRenderer() {
    releaseTextures();
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
    if (ttfInit_) TTF_Quit();
}

// Rounds a size up to a coarse step, so that a slowly growing picture reuses one raster for many
// sizes. 300 lies above 256, so the step is 16 and the result 304; 1000 gives a step of 32 and
// 1024; 5 gives the smallest step, 8.
int SdlRenderer::rasterStep(float px) {
    // Written this way round so that NaN also ends here.
    if (!(px > 0)) return 0;
    // The cap comes before the cast, which keeps even an infinite size within int. The small
    // subtraction keeps a rounding error such as 300.0005 from counting as 301.
    int n = int(std::ceil(std::min(px, float(kMaxRaster)) - 1e-3f));
    n = std::max(n, 1);
    int pow2 = 1;
    while (pow2 * 2 <= n) pow2 *= 2;
    // A sixteenth of the power of two below the size: from 128 pixels up, a raster is less than a
    // sixteenth longer than asked.
    int step = std::max(8, pow2 / 16);
    return std::min((n + step - 1) / step * step, kMaxRaster);
}

// Order matters: finished background art is uploaded and missing art made first, because
// findHidden can only judge textures that exist. Then the screen is cleared, hidden items are
// found, the rest is drawn from first to last, and the caches are trimmed.
void SdlRenderer::draw(const DrawList& list) {
    // Raised before anything else, since each cache entry used below is stamped with it.
    ++frame_;
    ++stats_.frames;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r_, &ow, &oh);
    outW_ = ow;
    outH_ = oh;
    listW_ = list.width > 0 ? list.width : ow;
    listH_ = list.height > 0 ? list.height : oh;
    // Items are given in the list's own units and SDL scales them: a list 1920 wide on an output
    // 960 wide draws at 0.5. A list without a size is taken to be in output pixels.
    float sx = list.width > 0 && ow > 0 ? float(ow) / float(list.width) : 1.f;
    float sy = list.height > 0 && oh > 0 ? float(oh) / float(list.height) : 1.f;
    SDL_RenderSetScale(r_, sx, sy);
    // Allows about one screen's worth of pixels in uploads per frame, so finished background art
    // does not cause a long frame.
    if (!coming_.empty()) uploadComing(size_t(std::max(ow, 1)) * size_t(std::max(oh, 1)));
    makeMissing(list);

    SDL_Color c = sdlColor(list.clear);
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(r_);
    stats_.drawCalls += list.items.size();
    findHidden(list);
    for (size_t i = 0; i < list.items.size(); ++i) {
        const DrawItem& item = list.items[i];
        if (shown_[i].kind == Shown::Hidden) {
            // Not drawn, but its texture still counts as used, or it could be evicted and have to
            // be made again the moment the cover moves away.
            touch(item);
            continue;
        }
        if (auto* s = std::get_if<DrawSprite>(&item)) {
            if (shown_[i].kind == Shown::Part) drawCopyParts(*s, shown_[i]);
            else drawSprite(*s);
        }
        else if (auto* t = std::get_if<DrawText>(&item)) drawText(*t);
        else if (auto* r = std::get_if<DrawRect>(&item)) drawRect(*r);
        else if (auto* m = std::get_if<DrawMesh>(&item)) drawMesh(list, *m);
    }
    SDL_RenderSetScale(r_, 1.f, 1.f);  // read-back works in output pixels
    // Last, once everything this frame needed carries its stamp.
    trimCaches();
}

void SdlRenderer::present() { SDL_RenderPresent(r_); }

void SdlRenderer::releaseTextures() {
    // Pictures whose bands were partly written into a texture are made again.
    std::erase_if(coming_, [this](const Coming& c) {
        // Pictures with nothing uploaded yet stay queued: they hold no texture, so there is
        // nothing to lose.
        if (!c.tex) return false;
        workers().cancel(c.ticket);
        return true;
    });
    // The maps hold iterators into the LRU lists, so map, list and size table are always emptied
    // together; clearing a list destroys its textures. svgFailed_ and flat_ are kept, as they
    // describe the art and hold no texture.
    svg_.clear();
    svgLru_.clear();
    svgSizes_.clear();
    pixels_.clear();
    text_.clear();
    textLru_.clear();
    textSizes_.clear();
    if (blank_) SDL_DestroyTexture(blank_);
    blank_ = nullptr;
    stats_.svgCacheBytes = stats_.textCacheBytes = 0;
}

void SdlRenderer::trimCaches() {
    // Entries used this frame stay even over budget: evicting them would
    // re-rasterise every frame. So does the art made ahead for the scene (a
    // layer that fades in later would be rasterised again at its first draw):
    // the budget holds what is kept besides (what the scenes before drew,
    // sizes made while drawing).
    const size_t budget = svgBudget();
    // Scene art is left out of the sum compared with the budget. With a budget of 30 MB and 50 MB
    // held, 30 of them for the scene, only 20 count and nothing goes.
    size_t scene = 0;
    for (const auto& [key, tex] : svgLru_)
        if (tex->forScene) scene += tex->bytes;
    // Walks from the entry used longest ago towards the front. Scene art is stepped over by moving
    // `it`; an eviction leaves `it` valid, because erasing from a list invalidates only the erased
    // element.
    for (auto it = svgLru_.end(); stats_.svgCacheBytes - scene > budget && it != svgLru_.begin();) {
        auto older = std::prev(it);
        // The list is in order of use, so everything further forward was used this frame too.
        if (older->second->lastFrame == frame_) break;
        if (older->second->forScene) it = older;
        else evictSvg(older);
    }
    // The same rule for texts, without a scene exception: stops at the first entry used this
    // frame, even if the cache is still over its limit.
    while (stats_.textCacheBytes > opt_.textCacheBytes && !textLru_.empty() &&
           textLru_.back().second->lastFrame != frame_)
        evictText(std::prev(textLru_.end()));
    // Pixel textures have no budget; they go when the last owner of the image lets go of it.
    std::erase_if(pixels_, [](const auto& kv) { return kv.second->owner.expired(); });
}

// ============================================================================
// [SECTION] What opaque art hides
// ============================================================================

// From the top of the list down: what the opaque art drawn above an item
// covers is not drawn. Software GL pays for every pixel of every layer, and a
// closing curtain or a full-screen panel would otherwise have the whole scene
// under it drawn for nothing.
void SdlRenderer::findHidden(const DrawList& list) {
    // One entry per item, at the same index; draw() relies on that. Items not marked below are
    // drawn whole.
    shown_.assign(list.items.size(), Shown{});
    parts_.clear();
    if (!opt_.skipHidden) return;
    occluders_.clear();
    // When item i is tested, occluders_ holds only what is drawn after it, hence above it. Its own
    // opaque area is added after its test, so that it cannot hide itself.
    for (size_t i = list.items.size(); i-- > 0;) {
        const DrawItem& item = list.items[i];
        RectF box;
        // Items without known bounds, such as texts and meshes, are never hidden.
        if (!occluders_.empty() && boundsOf(item, box)) {
            Placed p;
            const auto* d = std::get_if<DrawSprite>(&item);
            if (!uncovered(box)) {
                shown_[i].kind = Shown::Hidden;
                ++stats_.hiddenDraws;
            } else if (drawShownParts_ && d && placedCopy(*d, p)) {
                const size_t first = parts_.size();
                // False means that too little would be saved; the item then stays marked as shown
                // and is drawn whole.
                if (shownTexels(p)) {
                    shown_[i] = {Shown::Part, uint32_t(first), uint32_t(parts_.size() - first)};
                    ++stats_.clippedDraws;
                }
            }
        }
        RectF opaque;
        if (opaqueOnScreen(item, opaque)) addOccluder(opaque);
    }
}

// Gives a box that surely contains all the item draws, clipped to the screen: too large only costs
// a draw, too small would make visible art vanish. Texts, meshes and items with values that are
// not finite return false.
bool SdlRenderer::boundsOf(const DrawItem& item, RectF& out) const {
    // A software renderer's copy may land a pixel off its rectangle.
    const float margin = software_ ? 1.f : 0.f;
    auto onScreen = [&](RectF b) {
        const float x0 = std::max(b.x - margin, 0.f), y0 = std::max(b.y - margin, 0.f);
        const float x1 = std::min(b.x + b.w + margin, float(listW_)), y1 = std::min(b.y + b.h + margin, float(listH_));
        out = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
        return std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1);
    };
    if (const auto* r = std::get_if<DrawRect>(&item)) return onScreen(r->box);
    const auto* d = std::get_if<DrawSprite>(&item);
    if (!d || !d->sprite || !finite(d->at) || !finite(d->size) || !std::isfinite(d->angle)) return false;
    // A piece is placed by its top-left corner; neither pivot nor angle plays a part.
    if (d->piece) return onScreen({d->at.x, d->at.y, std::fabs(d->size.x), std::fabs(d->size.y)});
    const Sprite& sp = *d->sprite;
    const float w = std::fabs(d->size.x), h = std::fabs(d->size.y);
    const float px = sp.pivot.x * w, py = (1.f - sp.pivot.y) * h;
    if (std::fmod(d->angle, 360.f) == 0.f) {
        // A flip mirrors the picture within its box, so the pivot changes sides: a pivot 25 into a
        // width of 100 lies 75 in once flipped.
        const float cx = d->size.x < 0 ? w - px : px, cy = d->size.y < 0 ? h - py : py;
        return onScreen({d->at.x - cx, d->at.y - cy, w, h});
    }
    // Turned about its pivot: within the circle through its farthest corner.
    const float rad = std::hypot(std::max(px, w - px), std::max(py, h - py)) + 1;
    // For a 60 by 80 picture turned about its centre the radius is hypot(30, 40) + 1 = 51, a box
    // of 102 by 102 whatever the angle.
    return onScreen({d->at.x - rad, d->at.y - rad, 2 * rad, 2 * rad});
}

// The counterpart of boundsOf: a rectangle that is surely covered in full. Here too small only
// costs a draw, while too large would hide art that shows. It depends on the texture already being
// in the cache.
bool SdlRenderer::opaqueOnScreen(const DrawItem& item, RectF& out) {
    if (const auto* r = std::get_if<DrawRect>(&item)) {
        const RectF& b = r->box;
        // An alpha that rounds to 254 or less lets what is below shine through, so it hides
        // nothing.
        if (channel(r->color.a) != 255 || !(b.w > 0) || !(b.h > 0) || !std::isfinite(b.x) || !std::isfinite(b.y)) return false;
        const float rad = std::min({std::isfinite(r->radius) ? std::max(r->radius, 0.f) : 0.f, b.w * 0.5f, b.h * 0.5f});
        // The rounded corners are left out by cutting a strip off both short ends, which keeps
        // more than cutting the long sides. A 200 by 100 box with radius 20 gives the 160 by 100
        // in the middle.
        out = b.w >= b.h ? RectF{b.x + rad, b.y, b.w - 2 * rad, b.h} : RectF{b.x, b.y + rad, b.w, b.h - 2 * rad};
    } else {
        const auto* d = std::get_if<DrawSprite>(&item);
        Placed p;
        if (!d || channel(d->color.a) != 255 || !placedCopy(*d, p) || !(p.tex->opaque.w > 0)) return false;
        // Filtering blends an inner edge's texels with their clear neighbours
        // half a texel in; at the texture's own edge it does not.
        const RectF& o = p.tex->opaque;
        // From fractions to texels, then to screen units. With a texture 100 wide and an opaque
        // area from 0.1 to 0.9, texels 10 to 90 shrink to 10.5 to 89.5, which at twice the size
        // covers 21 to 179 from the picture's left edge.
        const float t0 = o.x * float(p.texW), t1 = (o.x + o.w) * float(p.texW);
        const float s0 = o.y * float(p.texH), s1 = (o.y + o.h) * float(p.texH);
        // Limited to srcW as well, since the copy may use less than the whole texture.
        const float u0 = t0 > 0 ? t0 + 0.5f : 0.f, u1 = std::min(float(p.srcW), t1 < float(p.texW) ? t1 - 0.5f : t1);
        const float v0 = s0 > 0 ? s0 + 0.5f : 0.f, v1 = std::min(float(p.srcH), s1 < float(p.texH) ? s1 - 0.5f : s1);
        const float kx = p.dst.w / float(p.srcW), ky = p.dst.h / float(p.srcH);
        out = {p.dst.x + u0 * kx, p.dst.y + v0 * ky, (u1 - u0) * kx, (v1 - v0) * ky};
    }
    // An edge at or past the screen's stands for all beyond it; the others
    // are pulled in past the pixels a software renderer may round them to.
    const float margin = software_ ? 2.f : 0.f, far = 1e6f;
    // Stretched far beyond the screen, an outer edge also covers boxes that reach up to or over
    // the border, which would otherwise leave a strip that counts as showing.
    float x0 = out.x <= 0 ? -far : out.x + margin, y0 = out.y <= 0 ? -far : out.y + margin;
    float x1 = out.x + out.w >= float(listW_) + margin ? far : out.x + out.w - margin;
    float y1 = out.y + out.h >= float(listH_) + margin ? far : out.y + out.h - margin;
    out = {x0, y0, x1 - x0, y1 - y0};
    // A narrow area can be used up by the margins; it then hides nothing.
    return x1 > x0 && y1 > y0;
}

// Keeps the list short, as each item below is tested against all of it. When it is full, the
// smallest rectangle gives way to a larger one; a forgotten occluder only means that more is
// drawn.
void SdlRenderer::addOccluder(const RectF& r) {
    if (r.w * r.h < kMinOccluderArea) return;
    if (occluders_.size() < kMaxOccluders) {
        occluders_.push_back(r);
        return;
    }
    auto smallest = std::min_element(occluders_.begin(), occluders_.end(),
                                     [](const RectF& a, const RectF& b) { return a.w * a.h < b.w * b.h; });
    if (smallest->w * smallest->h < r.w * r.h) *smallest = r;
}

// Cuts each occluder out of the box and looks whether anything remains, so several covers can hide
// an item together: two half-screen panels hide a full-screen picture though neither does alone.
bool SdlRenderer::uncovered(const RectF& box) {
    constexpr size_t kMaxPieces = 64;  // past it, the box is taken as shown
    pieces_.assign(1, box);
    for (const RectF& o : occluders_) {
        piecesNext_.clear();
        for (const RectF& p : pieces_) subtract(p, o, piecesNext_);
        // Swapped rather than copied, so both vectors keep their storage from item to item.
        std::swap(pieces_, piecesNext_);
        if (pieces_.empty()) return false;
        // Giving up early is harmless: the item is merely drawn.
        if (pieces_.size() > kMaxPieces) return true;
    }
    return true;
}

// Appends the parts to draw to parts_ and returns true. On false parts_ has its old length again
// and the copy should be drawn whole.
bool SdlRenderer::shownTexels(const Placed& p) {
    // In the copy's texels, each occluder taken in to the whole texels it
    // covers: the rectangles left share exact edges, and every texel that
    // shows is drawn once, where the whole copy would draw it.
    constexpr size_t kMaxParts = 8;  // more: the box around them
    const size_t first = parts_.size();
    const float kx = p.dst.w / float(p.srcW), ky = p.dst.h / float(p.srcH);
    partsNext_.assign(1, PixelRect{0, 0, p.srcW, p.srcH});
    for (const RectF& o : occluders_) {
        auto texel = [](float t, int n) { return int(std::clamp(t, 0.f, float(n))); };
        // Rounded inwards on both sides, so that a texel only half covered is still drawn. With
        // the copy at 10, two units per texel and an occluder from 15 to 31, texels 2.5 to 10.5
        // become 3 to 10.
        const int u0 = texel(std::ceil((o.x - p.dst.x) / kx), p.srcW);
        const int u1 = texel(std::floor((o.x + o.w - p.dst.x) / kx), p.srcW);
        const int v0 = texel(std::ceil((o.y - p.dst.y) / ky), p.srcH);
        const int v1 = texel(std::floor((o.y + o.h - p.dst.y) / ky), p.srcH);
        if (u1 <= u0 || v1 <= v0) continue;
        // The end of parts_ serves as scratch space for the cut; what earlier items stored before
        // `first` is not touched.
        parts_.resize(first);
        for (const PixelRect& r : partsNext_) subtract(r, PixelRect{u0, v0, u1 - u0, v1 - v0}, parts_);
        partsNext_.assign(parts_.begin() + long(first), parts_.end());
        // Stopping early leaves more than what really shows, never less, and the box below takes
        // in all of it.
        if (partsNext_.size() > 4 * kMaxParts) break;
    }
    parts_.resize(first);
    long shown = 0;
    for (const PixelRect& r : partsNext_) shown += long(r.w) * long(r.h);
    // Saving under a tenth of the texels is not worth several copies in place of one.
    if (float(shown) >= 0.9f * float(p.srcW) * float(p.srcH)) return false;
    if (partsNext_.size() <= kMaxParts) {
        parts_.insert(parts_.end(), partsNext_.begin(), partsNext_.end());
        return true;
    }
    // Too many pieces become the one box around them all, which may again cover too much to be
    // worth it.
    int x0 = p.srcW, y0 = p.srcH, x1 = 0, y1 = 0;
    for (const PixelRect& r : partsNext_) {
        x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.w), y1 = std::max(y1, r.y + r.h);
    }
    if (float(x1 - x0) * float(y1 - y0) >= 0.9f * float(p.srcW) * float(p.srcH)) return false;
    parts_.push_back({x0, y0, x1 - x0, y1 - y0});
    return true;
}

// Finds the texture that drawSprite would use for a plain copy, and where it lands, without making
// one. The search order (part, exact size, larger raster) has to stay the same as in drawSprite,
// or the parts would be worked out for another texture. A hit also counts as a use.
bool SdlRenderer::placedCopy(const DrawSprite& d, Placed& out) {
    if (!d.sprite || !d.sprite->svg || d.sprite->pixels || !wholeCopy(d) || !finite(d.at) || !finite(d.size) ||
        svgFailed_.count(d.sprite->uid))
        return false;
    const Sprite& sp = *d.sprite;
    const float w = d.size.x, h = d.size.y;
    int rw, rh;
    rasterSize(sp, w, h, rw, rh);
    const float left = d.at.x - sp.pivot.x * w, top = d.at.y - (1.f - sp.pivot.y) * h;
    // The texture drawSprite would draw: the part kept for the screen, the
    // raster of this size, or a larger one.
    Tex* t = nullptr;
    if (partServing(d, rw, rh)) {
        auto it = svg_.find(SvgKey{sp.uid, rw, rh, true});
        // The entry is certain to be there, as partServing has just found it under the same key.
        svgLru_.splice(svgLru_.begin(), svgLru_, it->second);
        t = it->second->second.get();
        t->lastFrame = frame_;
        // The part's fractions of the whole picture give its place within the picture's rectangle.
        out.dst = {left + t->shown.x * w, top + t->shown.y * h, t->shown.w * w, t->shown.h * h};
    } else if (auto it = svg_.find(SvgKey{sp.uid, rw, rh}); it != svg_.end()) {
        svgLru_.splice(svgLru_.begin(), svgLru_, it->second);
        t = it->second->second.get();
        t->lastFrame = frame_;
        out.dst = {left, top, w, h};
    } else if ((t = coveringRaster(sp.uid, rw, rh))) {
        out.dst = {left, top, w, h};
    } else {
        return false;
    }
    SDL_QueryTexture(t->tex, nullptr, nullptr, &out.texW, &out.texH);
    out.tex = t;
    // A part may sit in a texture larger than itself; only its own pixels are copied.
    out.srcW = t->partW > 0 ? std::min(t->partW, out.texW) : out.texW;
    out.srcH = t->partH > 0 ? std::min(t->partH, out.texH) : out.texH;
    return out.srcW > 0 && out.srcH > 0 && out.dst.w > 0 && out.dst.h > 0;
}

// The texture is looked up again because findHidden stores only texel rectangles. If it is no
// longer found, the sprite is drawn whole.
void SdlRenderer::drawCopyParts(const DrawSprite& d, const Shown& shown) {
    Placed p;
    if (!placedCopy(d, p)) return drawSprite(d);
    if (d.color.a <= 0) return;
    tint(p.tex->tex, d.color);
    const float kx = p.dst.w / float(p.srcW), ky = p.dst.h / float(p.srcH);
    auto x = [&](int u) { return p.dst.x + float(u) * kx; };
    auto y = [&](int v) { return p.dst.y + float(v) * ky; };
    for (uint32_t k = shown.first; k < shown.first + shown.count; ++k) {
        const PixelRect& r = parts_[k];
        const SDL_Rect src{r.x, r.y, r.w, r.h};
        // Each width is the difference of two edges computed the same way, so neighbouring parts
        // meet at the same coordinate, without a gap or an overlap.
        const SDL_FRect dst{x(r.x), y(r.y), x(r.x + r.w) - x(r.x), y(r.y + r.h) - y(r.y)};
        SDL_RenderCopyF(r_, p.tex->tex, &src, &dst);
    }
}

// Marks a hidden item's texture as used this frame. It makes no SVG raster, but pixel images are
// uploaded as usual.
void SdlRenderer::touch(const DrawItem& item) {
    const auto* d = std::get_if<DrawSprite>(&item);
    if (!d || !d->sprite) return;
    const Sprite& sp = *d->sprite;
    if (sp.pixels) {
        pixelTexture(sp);  // uploaded as if drawn: the work is not put off to when it shows
        return;
    }
    Placed p;
    if (!sp.svg || placedCopy(*d, p)) return;
    // The raster of a piece is chosen by the size of the whole picture, as in drawPiece.
    const Vec2 size = d->piece ? d->whole : d->size;
    if (!(std::fabs(size.x) > 0) || !(std::fabs(size.y) > 0) || !finite(size)) return;
    int rw, rh;
    rasterSize(sp, std::fabs(size.x), std::fabs(size.y), rw, rh);
    if (auto it = svg_.find(SvgKey{sp.uid, rw, rh}); it != svg_.end()) {
        svgLru_.splice(svgLru_.begin(), svgLru_, it->second);
        it->second->second->lastFrame = frame_;
    } else {
        // Called only for its effect: it moves the raster it finds to the front and stamps it.
        coveringRaster(sp.uid, rw, rh);
    }
}

// ============================================================================
// [SECTION] Sprites
// ============================================================================

size_t SdlRenderer::svgBudget() const {
    // An option of 0 means that the budget follows the output size.
    if (opt_.svgCacheBytes > 0) return opt_.svgCacheBytes;
    // Four bytes per pixel: one 1920 by 1080 screen is 8,294,400 bytes, multiplied by kArtScreens.
    // The lower limits give a usable budget while the output size is still unknown or very small.
    const size_t screen = size_t(std::max(outW_, 640)) * size_t(std::max(outH_, 360)) * 4;
    return screen * kArtScreens;
}

// Art of one single colour looks the same at any scale, so it is rastered once at its own size and
// stretched by the copy.
void SdlRenderer::rasterSize(const Sprite& sp, float w, float h, int& rw, int& rh) {
    if (flat(sp)) {
        rw = std::max(1, int(std::ceil(sp.widthPx - 0.01f)));
        rh = std::max(1, int(std::ceil(sp.heightPx - 0.01f)));
        return;
    }
    uniformRasterSize(sp, w, h, rw, rh);
}

// Works from the sprite's stated size alone. False leaves rw and rh unset: small art first needs
// the test in flat(), which may rasterise.
bool SdlRenderer::rasterSizeAhead(const Sprite& sp, float w, float h, int& rw, int& rh) {
    if (sp.widthPx <= kFlatArtPx && sp.heightPx <= kFlatArtPx) return false;  // may be flat: tested when drawn
    uniformRasterSize(sp, w, h, rw, rh);
    return true;
}

void SdlRenderer::uniformRasterSize(const Sprite& sp, float w, float h, int& rw, int& rh) {
    // One uniform scale for the art (SDL_image keeps the aspect): the larger of
    // the two drawn factors, so neither axis is drawn upscaled.
    if (sp.widthPx > 0 && sp.heightPx > 0) {
        // A 200 by 100 sprite drawn at 300 by 100 has factors 1.5 and 1. The larger makes its long
        // side 300, stepped up to 304, a scale of 1.52, and the raster becomes 304 by 152.
        float k = std::max(w / sp.widthPx, h / sp.heightPx);
        float big = std::max(sp.widthPx, sp.heightPx);
        float kq = float(rasterStep(big * k)) / big;
        rw = std::clamp(int(std::ceil(sp.widthPx * kq - 0.01f)), 1, kMaxRaster);
        rh = std::clamp(int(std::ceil(sp.heightPx * kq - 0.01f)), 1, kMaxRaster);
    } else {
        // Without a stated size there is no aspect to keep, so each axis is stepped by itself.
        rw = std::max(1, rasterStep(w));
        rh = std::max(1, rasterStep(h));
    }
}

// Picks the raster with the fewest pixels that is at least as large on both axes. Only whole
// rasters are listed in svgSizes_, so a part is never returned. A hit counts as a use.
SdlRenderer::Tex* SdlRenderer::coveringRaster(uint64_t uid, int rw, int rh) {
    auto sizes = svgSizes_.find(uid);
    if (sizes == svgSizes_.end()) return nullptr;
    const std::pair<int, int>* best = nullptr;
    for (const auto& wh : sizes->second)
        if (wh.first >= rw && wh.second >= rh && (!best || wh.first * wh.second < best->first * best->second))
            best = &wh;
    if (!best) return nullptr;
    auto it = svg_.find(SvgKey{uid, best->first, best->second});
    if (it == svg_.end()) return nullptr;
    svgLru_.splice(svgLru_.begin(), svgLru_, it->second);
    it->second->second->lastFrame = frame_;
    return it->second->second.get();
}

// A matching part comes first, then any whole raster large enough.
SdlRenderer::Tex* SdlRenderer::keptFor(const Wanted& j) {
    Tex* t = keptPart(j);
    return t ? t : coveringRaster(j.sprite->uid, j.w, j.h);
}

// Takes over `tex` and files it at the front as used this frame. Callers have to make sure that
// the key is not cached yet.
void SdlRenderer::keep(const SvgKey& key, SDL_Texture* tex, RectF shown, int partW, int partH, RectF opaque) {
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    // Comes after the blend mode is set, since the unseen draw depends on blending.
    drawOnceUnseen(tex);
    ++stats_.svgRasterisations;
    auto entry = std::make_unique<Tex>();
    entry->tex = tex;
    // The key of a part holds the size of the whole raster it was cut from, so its memory is
    // counted from the part's own size.
    entry->bytes = key.part ? size_t(partW) * size_t(partH) * 4 : size_t(key.w) * size_t(key.h) * 4;
    entry->lastFrame = frame_;
    entry->shown = shown;
    entry->partW = partW;
    entry->partH = partH;
    entry->opaque = opaque;
    stats_.svgCacheBytes += entry->bytes;
    svgLru_.emplace_front(key, std::move(entry));
    svg_[key] = svgLru_.begin();
    // A part can serve only its own key, so it is not offered as a larger raster.
    if (!key.part) svgSizes_[key.uid].emplace_back(key.w, key.h);
}

// Keeps the list, the map, the size table and the byte count in step; entries should leave the
// cache one at a time only through here.
void SdlRenderer::evictSvg(SvgLru::iterator it) {
    // A copy, because the entry that holds the key is erased before the last use of it.
    const SvgKey key = it->first;
    stats_.svgCacheBytes -= it->second->bytes;
    svg_.erase(key);
    svgLru_.erase(it);
    if (key.part) return;
    auto sizes = svgSizes_.find(key.uid);
    if (sizes == svgSizes_.end()) return;
    std::erase(sizes->second, std::make_pair(key.w, key.h));
    if (sizes->second.empty()) svgSizes_.erase(sizes);
}

// Tells whether small art is one single colour, by rastering it once; the answer is remembered per
// uid, so later calls cost a lookup.
bool SdlRenderer::flat(const Sprite& sp) {
    if (!(sp.widthPx > 0 && sp.heightPx > 0 && sp.widthPx <= kFlatArtPx && sp.heightPx <= kFlatArtPx)) return false;
    // Entered as false first, so that each early way out leaves a remembered no and the art is not
    // rastered for this test again.
    auto [it, fresh] = flat_.emplace(sp.uid, false);
    if (!fresh) return it->second;
    SDL_Surface* s = rasteriseSvg(*sp.svg, std::max(1, int(std::ceil(sp.widthPx - 0.01f))),
                                  std::max(1, int(std::ceil(sp.heightPx - 0.01f))));
    if (!s) return false;  // drawing it says so
    // Surfaces in another layout, or ones that need locking, are simply taken as not flat.
    bool one = s->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(s);
    const Uint32 first = one ? *static_cast<const Uint32*>(s->pixels) : 0;
    for (int y = 0; one && y < s->h; ++y) {
        // Rows are stepped by pitch, as a surface may have unused bytes after each row that must
        // not be compared.
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + size_t(y) * s->pitch);
        one = std::all_of(row, row + s->w, [first](Uint32 p) { return p == first; });
    }
    SDL_FreeSurface(s);
    return it->second = one;
}

// Works out which part of the picture lies on a screen of sw by sh, as fractions, and returns
// false when none does. A picture 2000 wide starting at -500 on a screen 1000 wide shows 498/2000
// to 1502/2000, or 0.249 to 0.751.
bool SdlRenderer::shownPart(const DrawSprite& d, float sw, float sh, RectF& out) {
    const Sprite& sp = *d.sprite;
    const float w = std::fabs(d.size.x), h = std::fabs(d.size.y);
    const float left = d.at.x - sp.pivot.x * w, top = d.at.y - (1.f - sp.pivot.y) * h;
    constexpr float margin = 2;  // screen pixels: the filtered edge stays off screen
    const float x0 = std::clamp((-margin - left) / w, 0.f, 1.f), x1 = std::clamp((sw + margin - left) / w, 0.f, 1.f);
    const float y0 = std::clamp((-margin - top) / h, 0.f, 1.f), y1 = std::clamp((sh + margin - top) / h, 0.f, 1.f);
    out = {x0, y0, x1 - x0, y1 - y0};
    return x1 > x0 && y1 > y0;
}

// Returns the cached part only if it was cut from a raster of exactly this size and holds all that
// shows now. Once the picture moves so far that something beyond the part comes into view it
// returns null, and a whole raster has to serve. It does not mark a use.
SdlRenderer::Tex* SdlRenderer::partServing(const DrawSprite& d, int rw, int rh) {
    auto it = svg_.find(SvgKey{d.sprite->uid, rw, rh, true});
    if (it == svg_.end()) return nullptr;
    Tex& t = *it->second->second;
    RectF seen;
    if (shownPart(d, float(listW_), float(listH_), seen)) {
        // Room for rounding between the fractions stored with the part and those worked out now.
        constexpr float eps = 1e-4f;
        if (seen.x < t.shown.x - eps || seen.y < t.shown.y - eps || seen.x + seen.w > t.shown.x + t.shown.w + eps ||
            seen.y + seen.h > t.shown.y + t.shown.h + eps)
            return nullptr;
    }
    return &t;
}

// False means that nothing was drawn and drawSprite should go on with a whole raster.
bool SdlRenderer::drawShownPart(const DrawSprite& d, float w, float h) {
    if (!wholeCopy(d)) return false;
    int rw, rh;
    rasterSize(*d.sprite, w, h, rw, rh);
    Tex* t = partServing(d, rw, rh);
    if (!t) return false;
    auto it = svg_.find(SvgKey{d.sprite->uid, rw, rh, true});
    svgLru_.splice(svgLru_.begin(), svgLru_, it->second);
    t->lastFrame = frame_;
    int tw = 0, th = 0;
    SDL_QueryTexture(t->tex, nullptr, nullptr, &tw, &th);
    const Sprite& sp = *d.sprite;
    const float left = d.at.x - sp.pivot.x * w, top = d.at.y - (1.f - sp.pivot.y) * h;
    SDL_Rect src{0, 0, std::min(t->partW, tw), std::min(t->partH, th)};
    SDL_FRect dst{left + t->shown.x * w, top + t->shown.y * h, t->shown.w * w, t->shown.h * h};
    tint(t->tex, d.color);
    SDL_RenderCopyF(r_, t->tex, &src, &dst);
    return true;
}

// Looks for the exact size, then for a larger raster, and only then rasterises, on this thread.
// makeMissing normally comes first and leaves little to do here; meshes, for one, still depend on
// it.
SDL_Texture* SdlRenderer::svgTexture(const Sprite& sp, float w, float h) {
    int rw, rh;
    rasterSize(sp, w, h, rw, rh);
    SvgKey key{sp.uid, rw, rh};
    if (auto it = svg_.find(key); it != svg_.end()) {
        svgLru_.splice(svgLru_.begin(), svgLru_, it->second);
        it->second->second->lastFrame = frame_;
        return it->second->second->tex;
    }
    // A larger raster of the same art serves (a scale tween, art made ahead).
    if (Tex* t = coveringRaster(sp.uid, rw, rh)) return t->tex;
    // Checked after the cache, so art that failed at one size is still drawn from a raster it
    // already has.
    if (svgFailed_.count(sp.uid)) return nullptr;

    SDL_Surface* surf = rasteriseSvg(*sp.svg, rw, rh);
    SDL_Texture* tex = surf ? SDL_CreateTextureFromSurface(r_, surf) : nullptr;
    OpaqueCells cells;
    // Has to happen before the surface is freed, as a texture's pixels cannot simply be read back.
    if (tex) cells.add(surf, 0, surf->w, surf->h);
    if (surf) SDL_FreeSurface(surf);
    if (!tex) {
        // Remembered by uid, so broken art is neither tried nor logged again each frame.
        svgFailed_.insert(sp.uid);
        logError("sprite " + sp.name + ": SVG could not be drawn: " + IMG_GetError());
        return nullptr;
    }
    keep(key, tex, {0, 0, 1, 1}, 0, 0, cells.largest());
    return tex;
}

// ---------------------------------------------------------------- art made ahead

RasterWorkers& SdlRenderer::workers() {
    // Started at the first need. hardware_concurrency may return 0 when the count is not known,
    // which the clamp turns into one thread.
    if (!workers_) workers_ = std::make_unique<RasterWorkers>(std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8));
    return *workers_;
}

namespace {

// With a small allowance, so that a part still covers itself after its fractions have been
// rounded.
bool covers(const RectF& outer, const RectF& inner) {
    constexpr float eps = 1e-4f;
    return inner.x >= outer.x - eps && inner.y >= outer.y - eps && inner.x + inner.w <= outer.x + outer.w + eps &&
           inner.y + inner.h <= outer.y + outer.h + eps;
}

}  // namespace

// Reduces the list to one entry per sprite, at the largest size asked for, and decides whether a
// part of the raster is enough.
void SdlRenderer::wantedArt(const std::vector<DrawSprite>& art, std::vector<Wanted>& out) {
    out.clear();
    // Only the part the screen shows of a picture larger than the screen that
    // stands where every entry of it places it, each axis overhanging the
    // screen on both sides or not at all (one half in, sliding in, is whole).
    const float sw = float(outW_), sh = float(outH_);
    auto partOnly = [&](const DrawSprite& d, RectF& shown) {
        const Sprite& sp = *d.sprite;
        if (!d.placed || !wholeCopy(d) || !(sp.widthPx > 0) || !(sp.heightPx > 0)) return false;
        const float left = d.at.x - sp.pivot.x * d.size.x, top = d.at.y - (1.f - sp.pivot.y) * d.size.y;
        // On a screen 1000 wide, -500 to 1500 passes (over both sides) and so does 200 to 800
        // (inside), but -500 to 300 does not: such a picture may be on its way in and will show
        // more of itself.
        auto axis = [](float lo, float hi, float screen) { return (lo <= 0 && hi >= screen) || (lo >= 0 && hi <= screen); };
        return axis(left, left + d.size.x, sw) && axis(top, top + d.size.y, sh) && shownPart(d, sw, sh, shown);
    };
    for (const DrawSprite& d : art) {
        if (!d.sprite || !d.sprite->svg || svgFailed_.count(d.sprite->uid)) continue;
        int rw, rh;
        const Vec2 size = d.piece ? d.whole : d.size;
        rasterSize(*d.sprite, std::fabs(size.x), std::fabs(size.y), rw, rh);
        Wanted j{d.sprite, rw, rh};
        j.part = partOnly(d, j.shown);
        auto same = std::find_if(out.begin(), out.end(), [&](const Wanted& o) { return o.sprite->uid == d.sprite->uid; });
        if (same == out.end()) {
            out.push_back(j);
        } else if (same->w == rw && same->h == rh && same->part && j.part) {  // placed twice alike: both parts
            const float x1 = std::max(same->shown.x + same->shown.w, j.shown.x + j.shown.w);
            const float y1 = std::max(same->shown.y + same->shown.h, j.shown.y + j.shown.h);
            // The new left and top are set first, and the width and height then follow from the
            // far edges worked out above.
            same->shown = {std::min(same->shown.x, j.shown.x), std::min(same->shown.y, j.shown.y), 0, 0};
            same->shown.w = x1 - same->shown.x;
            same->shown.h = y1 - same->shown.y;
        } else {
            // Two different sizes, or one use that needs all of it: the larger raster is made
            // whole, so it can serve both.
            if (rw * rh > same->w * same->h) *same = j;
            same->part = false;
        }
    }
    // A part on whole pixels of the whole raster, a few more on each side (a
    // picture that moves a pixel still fits), when it saves enough.
    for (Wanted& j : out) {
        if (!j.part) continue;
        const Sprite& sp = *j.sprite;
        const float scale = std::min(float(j.w) / sp.widthPx, float(j.h) / sp.heightPx);  // as SDL_image fits it
        const int tw = int(std::ceil(sp.widthPx * scale)), th = int(std::ceil(sp.heightPx * scale));
        constexpr int grid = 8;
        // The near edge is rounded down and the far edge up to multiples of 8. Of a raster 2000
        // wide with 498 to 1502 showing, columns 496 to 1504 are kept.
        const int x0 = std::max(0, int(std::floor(j.shown.x * float(tw))) / grid * grid);
        const int y0 = std::max(0, int(std::floor(j.shown.y * float(th))) / grid * grid);
        const int x1 = std::min(tw, (int(std::ceil((j.shown.x + j.shown.w) * float(tw))) + grid - 1) / grid * grid);
        const int y1 = std::min(th, (int(std::ceil((j.shown.y + j.shown.h) * float(th))) + grid - 1) / grid * grid);
        j.pixels = {x0, y0, x1 - x0, y1 - y0};
        // A part that saves less than the share kPartSaving is not worth it: a whole raster can
        // serve other positions and sizes too.
        j.part = x1 > x0 && y1 > y0 && float(x1 - x0) * float(y1 - y0) <= (1.f - kPartSaving) * float(tw) * float(th);
        // The fractions are taken again from the rounded pixels, because the part is later placed
        // on screen by them.
        if (j.part) j.shown = {float(x0) / float(tw), float(y0) / float(th), float(x1 - x0) / float(tw), float(y1 - y0) / float(th)};
    }
    // Alike sizes side by side: no thread waits long on one big picture.
    auto made = [](const Wanted& j) { return j.part ? j.pixels.w * j.pixels.h : j.w * j.h; };
    // Largest first; a stable sort, so that equal sizes keep the order of the list.
    std::stable_sort(out.begin(), out.end(), [&](const Wanted& x, const Wanted& y) { return made(x) > made(y); });
}

// Hands the picture to the worker threads and notes what will come back.
SdlRenderer::Coming SdlRenderer::order(const Wanted& j, bool urgent, bool forScene) {
    Coming c{SvgKey{j.sprite->uid, j.w, j.h}, j.sprite->name,
             workers().add(j.sprite->svg, j.w, j.h, urgent, j.part ? j.pixels : PixelRect{}), forScene};
    // The ticket decides, not the wish: when the workers make the whole picture after all, the key
    // has to say so, or it would be stretched into the part's place.
    if (RasterWorkers::makesPart(c.ticket)) {
        c.key.part = true;
        c.shown = j.shown;
        c.partW = j.pixels.w;
        c.partH = j.pixels.h;
    }
    return c;
}

// Tells whether a raster still being made will do for `j`. A whole one has to be at least as large
// on both axes; a part must come from the same size and hold all that is needed.
bool SdlRenderer::serves(const Coming& c, const Wanted& j) {
    if (c.key.uid != j.sprite->uid) return false;
    if (!c.key.part) return c.key.w >= j.w && c.key.h >= j.h;
    return j.part && c.key.w == j.w && c.key.h == j.h && covers(c.shown, j.shown);
}

// The counterpart of serves() for parts that are already in the cache.
SdlRenderer::Tex* SdlRenderer::keptPart(const Wanted& j) {
    if (!j.part) return nullptr;
    auto it = svg_.find(SvgKey{j.sprite->uid, j.w, j.h, true});
    if (it == svg_.end() || !covers(it->second->second->shown, j.shown)) return nullptr;
    return it->second->second.get();
}

void SdlRenderer::TextureDestroyer::operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }

// Uploads the bands finished so far and returns true once the picture is done with, whether it was
// kept or failed. `pixels` grows by what was uploaded, which uploadComing uses as its limit.
bool SdlRenderer::uploadBands(Coming& c, size_t& pixels) {
    bands_.clear();
    bool failed = false;
    const bool done = workers().takeBands(c.ticket, bands_, failed);
    int w = 0, h = 0;
    const bool inBands = RasterWorkers::inBands(c.ticket, w, h);
    for (const RasterWorkers::Band& b : bands_) {
        // After a failure the remaining bands are still fetched, but only to be freed.
        if (!failed && !c.broken) {
            pixels += size_t(b.surface->w) * size_t(b.surface->h);
            // Given with its row in the whole picture, so the opaque cells add up across the
            // bands.
            if (inBands) c.opaque.add(b.surface, b.row, w, h);
            else c.opaque.add(b.surface, 0, b.surface->w, b.surface->h);
            if (!inBands) {
                c.tex.reset(SDL_CreateTextureFromSurface(r_, b.surface));  // the picture itself
            } else {
                // Its rows written into the texture, which holds no other copy of them.
                if (!c.tex) c.tex.reset(SDL_CreateTexture(r_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h));
                // The last band may be taller than the rows left in the texture, so it is cut to
                // fit. SDL_UpdateTexture does not convert: the band's pixels must already be in
                // the texture's format.
                const SDL_Rect rows{0, b.row, w, std::min(b.surface->h, h - b.row)};
                if (c.tex && SDL_UpdateTexture(c.tex.get(), &rows, b.surface->pixels, b.surface->pitch) != 0)
                    c.tex.reset();
            }
            c.broken = !c.tex;
        }
        // takeBands hands the surfaces over, so each one is freed here, used or not.
        SDL_FreeSurface(b.surface);
    }
    if (!done) return false;
    if (failed || c.broken || !c.tex) {
        c.tex.reset();
        // insert reports whether the uid is new, so each sprite's failure is logged once.
        if (svgFailed_.insert(c.key.uid).second) logError("sprite " + c.name + ": SVG could not be drawn");
        return true;
    }
    // release() passes the texture to the cache; otherwise both `c` and the cache entry would
    // destroy it.
    keep(c.key, c.tex.release(), c.shown, c.partW, c.partH, c.opaque.largest());
    // keep() has just put the new entry at the front.
    svgLru_.front().second->forScene = c.forScene;
    return true;
}

// Makes all the art the cache lacks and returns only when it is uploaded or has failed. forScene
// marks it, along with what was already there, as exempt from the budget.
void SdlRenderer::makeNow(const std::vector<Wanted>& art, bool forScene) {
    std::vector<Coming> made;
    std::vector<RasterWorkers::Ticket> tickets;
    for (const Wanted& j : art) {
        Tex* t = keptFor(j);
        if (t) {
            // Only ever set here, never cleared: art made for the scene stays so when a later draw
            // also asks for it.
            if (forScene) t->forScene = true;
            continue;
        }
        // Coming in the background at a size as large: hurried, not made twice.
        auto coming = std::find_if(coming_.begin(), coming_.end(), [&](const Coming& c) { return serves(c, j); });
        if (coming != coming_.end()) {
            // Moved out of the queue, so that uploadComing does not handle the same ticket a
            // second time.
            made.push_back(std::move(*coming));
            coming_.erase(coming);
            made.back().forScene = made.back().forScene || forScene;
        } else {
            made.push_back(order(j, true, forScene));
        }
        tickets.push_back(made.back().ticket);
    }
    // Each band uploaded as soon as it is made, while the rest are still being made.
    size_t pixels = 0;
    while (RasterWorkers::Ticket t = tickets.empty() ? nullptr : workers().next(tickets)) {
        auto c = std::find_if(made.begin(), made.end(), [&](const Coming& m) { return m.ticket == t; });
        // A picture in bands comes up several times; its ticket stays in the list until the last
        // band is in.
        if (uploadBands(*c, pixels)) std::erase(tickets, t);
    }
    // The new rasters take their places in the cache in the list's order,
    // however the threads finished.
    for (auto c = made.rbegin(); c != made.rend(); ++c)
        if (auto it = svg_.find(c->key); it != svg_.end()) svgLru_.splice(svgLru_.begin(), svgLru_, it->second);
}

// Makes a scene's art and waits for it. With dropOthers, art the list does not name is released
// first, so that old and new art need not fit in memory together.
void SdlRenderer::prepare(const std::vector<DrawSprite>& art, bool dropOthers) {
    // The size is needed to choose parts, and no frame may have been drawn yet.
    if (outW_ <= 0 || outH_ <= 0) SDL_GetRendererOutputSize(r_, &outW_, &outH_);
    for (const DrawSprite& d : art)
        if (d.sprite && d.sprite->pixels) pixelTexture(*d.sprite);  // made and uploaded now, not at its first draw
    std::vector<Wanted> wanted;
    wantedArt(art, wanted);
    if (dropOthers) {
        // Kept: what the list names (objects kept across loads name theirs, the
        // overlay's art is in it); not what the last frame drew behind the
        // closed curtain (the scene before). What the scenes before were still
        // making ahead is not made.
        std::unordered_set<uint64_t> named;
        for (const Wanted& j : wanted) named.insert(j.sprite->uid);
        for (auto it = svgLru_.begin(); it != svgLru_.end();) {
            auto next = std::next(it);
            // The mark belongs to the previous load. makeNow sets it again on art that the new
            // list still uses.
            it->second->forScene = false;
            if (!named.count(it->first.uid)) evictSvg(it);
            it = next;
        }
        // Unfinished work for art that is no longer named is cancelled; the rest stays queued, and
        // makeNow takes it over.
        std::erase_if(coming_, [&](const Coming& c) {
            if (named.count(c.key.uid)) return false;
            workers().cancel(c.ticket);
            return true;
        });
        letGoOfDropped();
    }
    makeNow(wanted, true);
    SDL_RenderFlush(r_);  // the new textures' first draws, while the curtain is closed
}

// The counterpart of prepare() that does not wait: missing SVG art is queued, and later draws
// upload it as it gets ready.
void SdlRenderer::prepareInBackground(const std::vector<DrawSprite>& art) {
    if (outW_ <= 0 || outH_ <= 0) SDL_GetRendererOutputSize(r_, &outW_, &outH_);
    for (const DrawSprite& d : art)
        if (d.sprite && d.sprite->pixels) pixelTexture(*d.sprite);  // a copy of pixels: no raster to wait for
    std::vector<Wanted> wanted;
    wantedArt(art, wanted);
    for (const Wanted& j : wanted) {
        Tex* t = keptFor(j);
        if (t) {
            t->forScene = true;
            continue;
        }
        // Already on its way at a size that will do.
        if (std::any_of(coming_.begin(), coming_.end(), [&](const Coming& c) { return serves(c, j); })) continue;
        coming_.push_back(order(j, false, true));
    }
}

// Takes over rasters that were started before this renderer had workers of its own; they join the
// queue as whole pictures and are uploaded by the draws that follow.
void SdlRenderer::adopt(std::unique_ptr<RasterWorkers> workers, std::vector<Started> pictures) {
    if (!workers) return;
    if (!workers_) workers_ = std::move(workers);
    for (Started& p : pictures) coming_.push_back({SvgKey{p.uid, p.w, p.h}, std::move(p.name), std::move(p.ticket)});
}

void SdlRenderer::uploadComing(size_t pixels) {
    // In the order they were asked for; at least one band a frame while any is made.
    size_t spent = 0;
    // The limit is checked before each upload, so the last one may go past it; otherwise a picture
    // larger than the limit would never get through.
    for (auto it = coming_.begin(); it != coming_.end() && spent < pixels;) {
        if (!workers().ready(it->ticket)) {
            ++it;
            continue;
        }
        // A picture with bands still to come stays in its place in the queue.
        if (uploadBands(*it, spent)) it = coming_.erase(it);
        else ++it;
    }
}

// Gathers the art this frame needs and does not have, so the worker threads make it together
// rather than svgTexture one by one on this thread.
void SdlRenderer::makeMissing(const DrawList& list) {
    // Only what drawSprite would draw: a picture faded out or of no size waits.
    drawnArt_.clear();
    for (const DrawItem& item : list.items) {
        const auto* d = std::get_if<DrawSprite>(&item);
        if (!d || !d->sprite || !d->sprite->svg || d->color.a <= 0) continue;
        const Vec2 size = d->piece ? d->whole : d->size;
        if (!(std::fabs(size.x) > 0) || !(std::fabs(size.y) > 0) || !std::isfinite(size.x) || !std::isfinite(size.y))
            continue;
        // A fill of nothing draws nothing. Written with a negation so that NaN is skipped as well.
        if (d->fill != FillMethod::None && !(d->fillAmount > 0)) continue;
        int rw, rh;
        rasterSize(*d->sprite, std::fabs(size.x), std::fabs(size.y), rw, rh);
        if (svg_.count(SvgKey{d->sprite->uid, rw, rh}) || svgFailed_.count(d->sprite->uid)) continue;
        if (coveringRaster(d->sprite->uid, rw, rh)) continue;    // a larger raster serves
        if (wholeCopy(*d) && partServing(*d, rw, rh)) continue;  // a part holds what it shows
        drawnArt_.push_back(*d);
        // wantedArt considers a part only for art marked as placed.
        drawnArt_.back().placed = wholeCopy(*d);  // drawn where it stands
    }
    if (drawnArt_.empty()) return;
    wantedArt(drawnArt_, missing_);
    std::erase_if(missing_, [this](const Wanted& j) { return coveringRaster(j.sprite->uid, j.w, j.h) != nullptr; });
    // Not marked for the scene, so these rasters count against the budget once they are no longer
    // drawn.
    makeNow(missing_, false);
}

SDL_Texture* SdlRenderer::pixelTexture(const Sprite& sp) {
    PixelImage* img = sp.pixels.get();
    if (img->width <= 0 || img->height <= 0) return nullptr;
    // SDL_UpdateTexture reads width * height * 4 bytes below, so a shorter buffer must not get
    // that far.
    if (img->rgba.size() < size_t(img->width) * size_t(img->height) * 4) {
        logError("sprite " + sp.name + ": pixel image holds fewer bytes than width * height * 4");
        return nullptr;
    }
    auto& slot = pixels_[img];
    // The key is only an address. A new image may be given the address of one that is gone, and
    // comparing the owners tells them apart.
    if (slot && (slot->owner.lock() != sp.pixels || slot->w != img->width || slot->h != img->height)) slot.reset();
    if (!slot) {
        slot = std::make_unique<PixelTex>();
        slot->owner = sp.pixels;
        slot->w = img->width;
        slot->h = img->height;
        // Static: updated whole from the image (never locked), so SDL keeps
        // no copy of the pixels beside the texture, as it does for streaming ones.
        slot->tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img->width, img->height);
        if (!slot->tex) {
            logError("sprite " + sp.name + ": texture could not be made: " + SDL_GetError());
            // The empty slot has to go, since trimCaches follows the pointer of each entry. `slot`
            // must not be used after this.
            pixels_.erase(img);
            return nullptr;
        }
        SDL_SetTextureBlendMode(slot->tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(slot->tex, SDL_ScaleModeLinear);
    }
    // At most one upload per frame, and none while the version stands.
    if ((!slot->uploaded || slot->version != img->version) && slot->uploadedFrame != frame_) {
        SDL_UpdateTexture(slot->tex, nullptr, img->rgba.data(), img->width * 4);
        // Only at the first upload; later ones go to a texture that the driver already knows.
        if (!slot->uploaded) drawOnceUnseen(slot->tex);
        slot->uploaded = true;
        slot->version = img->version;
        slot->uploadedFrame = frame_;
        ++stats_.pixelUploads;
    }
    return slot->tex;
}

// `uvIn` is a convex outline of at most 7 points in texture fractions. It is drawn as a fan of
// triangles around its first point.
void SdlRenderer::drawPolygon(SDL_Texture* tex, const Vec2* uvIn, int n, const DrawSprite& d, float w, float h,
                              float px, float py) {
    // Two triangles making a rectangle take SDL's software shortcut to a plain
    // copy, which loses a quarter turn of the texture coordinates: a point on
    // an edge makes it three triangles.
    Vec2 uv[8];
    int m = 0;
    for (int i = 0; i < n; ++i) {
        // Corners 0, 1, 2, 3 become 0, 1, middle, 2, 3: five points, three triangles. The added
        // point lies on the edge, so the shape stays the same.
        uv[m++] = uvIn[i];
        if (n == 4 && i == 1) uv[m++] = (uvIn[1] + uvIn[2]) * 0.5f;
    }
    // Picture point -> pivot-relative -> flipped -> turned counter-clockwise
    // on screen (y down) -> screen.
    const float ca = std::cos(d.angle * kDegToRad), sa = std::sin(d.angle * kDegToRad);
    const bool fx = d.size.x < 0, fy = d.size.y < 0;
    const SDL_Color col = sdlColor(d.color);
    SDL_Vertex v[8];
    for (int i = 0; i < m; ++i) {
        float lx = uv[i].x * w - px, ly = uv[i].y * h - py;
        if (fx) lx = -lx;
        if (fy) ly = -ly;
        // At 90 degrees the cosine is 0 and the sine 1: a point 10 to the right of the pivot lands
        // 10 above it, a counter-clockwise turn on a screen whose y grows downwards.
        v[i].position = {d.at.x + lx * ca + ly * sa, d.at.y - lx * sa + ly * ca};
        v[i].color = col;  // the tint rides on the vertices, the texture stays white
        v[i].tex_coord = {uv[i].x, uv[i].y};
    }
    // Room for 8 points: six triangles of three indices.
    int idx[18];
    int ni = 0;
    for (int i = 1; i + 1 < m; ++i) {
        idx[ni++] = 0;
        idx[ni++] = i;
        idx[ni++] = i + 1;
    }
    // SDL multiplies vertex colours by the texture's own tint, so what an earlier tint() left
    // behind has to be cleared.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderGeometry(r_, tex, v, m, idx, ni);
}

// Draws a cut-out of a larger picture. `part` is in fractions of the picture, `whole` is the size
// the entire picture would have on screen; the raster is chosen by that, so pieces of one picture
// share a texture.
void SdlRenderer::drawPiece(const DrawSprite& d) {
    const Sprite& sp = *d.sprite;
    if (!finite(d.whole) || d.whole.x <= 0 || d.whole.y <= 0 || d.size.x <= 0 || d.size.y <= 0 || d.color.a <= 0) return;
    SDL_Texture* tex = sp.pixels ? pixelTexture(sp) : sp.svg ? svgTexture(sp, d.whole.x, d.whole.y) : nullptr;
    if (!tex) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    // Rounded to whole texels: in a texture 64 wide, a part from 0.25 with width 0.5 is texels 16
    // to 48.
    SDL_Rect src{int(std::lround(d.part.x * float(tw))), int(std::lround(d.part.y * float(th))),
                 int(std::lround(d.part.w * float(tw))), int(std::lround(d.part.h * float(th)))};
    if (src.w <= 0 || src.h <= 0) return;
    SDL_FRect dst{d.at.x, d.at.y, d.size.x, d.size.y};
    tint(tex, d.color);
    SDL_RenderCopyF(r_, tex, &src, &dst);
}

void SdlRenderer::drawMesh(const DrawList& list, const DrawMesh& m) {
    if (!m.texture || m.vertexCount == 0 || m.color.a <= 0) return;
    // Both ranges have to lie inside the list's shared arrays, or nothing of the mesh is drawn.
    if (size_t(m.firstVertex) + m.vertexCount > list.meshVertices.size() ||
        size_t(m.firstIndex) + m.indexCount > list.meshIndices.size())
        return;
    const MeshVertex* verts = list.meshVertices.data() + m.firstVertex;
    const int* idx = list.meshIndices.data() + m.firstIndex;
    // The indices count from the mesh's first vertex. They are all checked before drawing, so one
    // bad index drops the mesh rather than letting SDL read outside the array.
    for (uint32_t i = 0; i < m.indexCount; ++i)
        if (idx[i] < 0 || uint32_t(idx[i]) >= m.vertexCount) return;
    // The extent on screen picks the raster size for an SVG texture. The texture coordinates are
    // not considered, so a mesh that shows only a small area of its texture enlarges it.
    float x0 = verts[0].at.x, x1 = x0, y0 = verts[0].at.y, y1 = y0;
    for (uint32_t i = 0; i < m.vertexCount; ++i) {
        Vec2 p = verts[i].at;
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
    }
    const Sprite& sp = *m.texture;
    SDL_Texture* tex = sp.pixels ? pixelTexture(sp) : sp.svg ? svgTexture(sp, x1 - x0, y1 - y0) : nullptr;
    if (!tex) return;
    // A member, so its storage is reused from mesh to mesh.
    meshVertices_.resize(m.vertexCount);
    const SDL_Color col = sdlColor(m.color);
    for (uint32_t i = 0; i < m.vertexCount; ++i) {
        meshVertices_[i].position = {verts[i].at.x, verts[i].at.y};
        meshVertices_[i].color = col;
        meshVertices_[i].tex_coord = {verts[i].uv.x, verts[i].uv.y};
    }
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderGeometry(r_, tex, meshVertices_.data(), int(m.vertexCount), idx, int(m.indexCount));
}

// Draws one sprite: a cut part if one serves, a polygon for radial fills and certain turns,
// otherwise an SDL copy with its source and destination trimmed by the fill.
void SdlRenderer::drawSprite(const DrawSprite& d) {
    if (!d.sprite || !finite(d.at) || !finite(d.size) || !std::isfinite(d.angle)) return;
    if (d.piece) return drawPiece(d);
    const Sprite& sp = *d.sprite;
    const float w = std::fabs(d.size.x), h = std::fabs(d.size.y);
    const float amount = d.fill == FillMethod::None ? 1.f : std::clamp(d.fillAmount, 0.f, 1.f);
    if (w <= 0 || h <= 0 || amount <= 0 || d.color.a <= 0) return;
    // Has to come before svgTexture, which does not know of parts and would raster the whole
    // picture.
    if (!sp.pixels && sp.svg && drawShownPart(d, w, h)) return;
    SDL_Texture* tex = sp.pixels ? pixelTexture(sp) : sp.svg ? svgTexture(sp, w, h) : nullptr;
    if (!tex) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);

    const bool fx = d.size.x < 0, fy = d.size.y < 0;
    // Pivot in the unflipped picture from its top-left, then where it lands
    // inside the destination rectangle once flipped.
    const float px = sp.pivot.x * w, py = (1.f - sp.pivot.y) * h;
    // With width 100 and pivot.x 0.25, the pivot lies 25 from the left, or 75 once the picture is
    // flipped.
    const float cx = fx ? w - px : px, cy = fy ? h - py : py;

    // Radial fills (and, on software renderers, turned sprites) are drawn as
    // textured polygons over the picture's [0,1] square, v down.
    const bool turned = std::fmod(d.angle, 360.f) != 0.f;
    if ((d.fill == FillMethod::Radial360 && amount < 1.f) || (turned && polygonTurns_)) {
        Vec2 uv[7];
        int n = 0;
        if (d.fill == FillMethod::Radial360 && amount < 1.f) {
            // Clockwise from the bottom: the centre, the start on the edge, the
            // corners passed, the end.
            const float sweep = amount * 360.f;
            auto dir = [](float deg) {
                float a = deg * kDegToRad;
                return Vec2{-std::sin(a), std::cos(a)};
            };
            auto edge = [](Vec2 dv) {
                // Lengthens the direction until its larger component is 0.5, which puts the point
                // on the square's border: 45 degrees gives (0, 1), the bottom left corner.
                float t = 0.5f / std::max(std::fabs(dv.x), std::fabs(dv.y));
                return Vec2{0.5f + dv.x * t, 0.5f + dv.y * t};
            };
            uv[n++] = {0.5f, 0.5f};
            uv[n++] = edge(dir(0));
            // For an amount of 0.5 the sweep is 180 degrees: the centre, bottom middle, bottom
            // left, top left and top middle, which is the left half. A sweep near 360 passes four
            // corners and fills all 7 places of `uv`.
            for (float corner = 45.f; corner < sweep; corner += 90.f) uv[n++] = edge(dir(corner));
            uv[n++] = edge(dir(sweep));
        } else {
            // Horizontal fills keep the left of the picture and vertical ones the bottom, as in
            // the copies below.
            float u1 = d.fill == FillMethod::Horizontal ? amount : 1.f;
            float v0 = d.fill == FillMethod::Vertical ? 1.f - amount : 0.f;
            uv[n++] = {0, v0};
            uv[n++] = {u1, v0};
            uv[n++] = {u1, 1};
            uv[n++] = {0, 1};
        }
        drawPolygon(tex, uv, n, d, w, h, px, py);
        return;
    }

    tint(tex, d.color);
    SDL_Rect src{0, 0, tw, th};
    SDL_FRect dst{d.at.x - cx, d.at.y - cy, w, h};
    if (d.fill == FillMethod::Horizontal && amount < 1.f) {
        // The size on screen is worked out from the rounded texels, so the picture is not
        // stretched: a third of 100 texels is 33, and at a width of 200 that is 66.
        src.w = int(std::lround(tw * amount));
        if (src.w <= 0) return;
        float dw = w * float(src.w) / float(tw);
        if (fx) dst.x += w - dw;  // the kept left part shows on the right
        dst.w = dw;
    } else if (d.fill == FillMethod::Vertical && amount < 1.f) {
        src.h = int(std::lround(th * amount));
        if (src.h <= 0) return;
        // The kept rows are the lowest ones in the texture.
        src.y = th - src.h;
        float dh = h * float(src.h) / float(th);
        // Moved down so that the bottom edge stays where the full picture has it.
        if (!fy) dst.y += h - dh;  // the kept bottom part shows at the top when flipped
        dst.h = dh;
    }
    const int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
    if (flip == 0 && !turned) {
        SDL_RenderCopyF(r_, tex, &src, &dst);
        return;
    }
    // SDL wants the centre relative to `dst`. Taking it from dst.x and dst.y here, after the fill
    // has moved them, keeps the turn about the sprite's own position.
    SDL_FPoint center{d.at.x - dst.x, d.at.y - dst.y};
    SDL_RenderCopyExF(r_, tex, &src, &dst, sdlAngle(d.angle), &center, SDL_RendererFlip(flip));
}

// ============================================================================
// [SECTION] Text
// ============================================================================

TTF_Font* SdlRenderer::font(int sizePx, int outlinePx) {
    // Returns a font that stays owned by fonts_ and may be closed by a later call, so callers must
    // fetch it anew each time. Null means that no text can be drawn.
    if (fontMissing_ || !ttfInit_) return nullptr;
    FontKey key{sizePx, outlinePx};
    for (auto it = fonts_.begin(); it != fonts_.end(); ++it) {
        if (it->first == key) {
            fonts_.splice(fonts_.begin(), fonts_, it);
            return it->second;
        }
    }
    SDL_RWops* rw = SDL_RWFromConstMem(opt_.fontBytes.data(), int(opt_.fontBytes.size()));
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, sizePx) : nullptr;
    if (!f) {
        // A single failure turns text off for the rest of this renderer's life, which also keeps
        // the message from repeating each frame.
        fontMissing_ = true;
        logError("text: font " + opt_.fontPath + " could not be opened: " + TTF_GetError());
        return nullptr;
    }
    // The outline is a setting of the opened font, so each outline width has a font of its own and
    // it is not switched back and forth.
    TTF_SetFontOutline(f, outlinePx);
    fonts_.emplace_front(key, f);
    if (fonts_.size() > kMaxFonts) {
        TTF_CloseFont(fonts_.back().second);
        fonts_.pop_back();
    }
    return f;
}

// The keys are written into strings kept between calls: a text already made
// is found without an allocation.
const std::string& SdlRenderer::textKeyOf(const std::string& text, int sizePx, int outlinePx, int wrapPx, Align align) {
    // Size 24, outline 2, no wrapping, an alignment of value 1 and the word Play give
    // 24/2/0/1/Play. The numbers come first, so a slash in the text cannot be confused with them.
    // The reference holds until the next call.
    std::string& key = textKey_;
    key.clear();
    for (int v : {sizePx, outlinePx, wrapPx, int(align)}) {
        char digits[16];
        key.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
        key += '/';
    }
    key += text;
    return key;
}

// The words, alignment and wrapping of a text, whatever its size.
const std::string& SdlRenderer::textIdentityOf(const std::string& text, bool wraps, Align align) {
    // Kept in a string separate from textKey_, because textTexture still needs its key after
    // asking for the identity.
    std::string& id = textIdentity_;
    id.clear();
    id += char('0' + int(align));
    id += wraps ? "w/" : "/";
    id += text;
    return id;
}

// Takes the text out of all places that know it. `e` refers into the entry, so the list itself is
// erased last.
void SdlRenderer::evictText(decltype(textLru_)::iterator it) {
    const TextTex& e = *it->second;
    stats_.textCacheBytes -= e.bytes;
    if (auto sizes = textSizes_.find(e.identity); sizes != textSizes_.end()) {
        std::erase_if(sizes->second, [&](const TextSize& t) {
            return t.size == e.sizePx && t.outline == e.outlineAsked && t.wrap == e.wrapPx;
        });
        if (sizes->second.empty()) textSizes_.erase(sizes);
    }
    text_.erase(it->first);
    textLru_.erase(it);
}

SdlRenderer::TextTex* SdlRenderer::textTexture(const std::string& text, int sizePx, int outlinePx, int wrapPx,
                                               Align align) {
    // Glyphs are rendered white and coloured at draw time, so fading or
    // recolouring a text never renders it again.
    const std::string& key = textKeyOf(text, sizePx, outlinePx, wrapPx, align);
    if (auto it = text_.find(key); it != text_.end()) {
        textLru_.splice(textLru_.begin(), textLru_, it->second);
        it->second->second->lastFrame = frame_;
        return it->second->second.get();
    }
    // Only the wrapped renderer of SDL_ttf breaks lines at newlines, so a text with one needs it
    // even without a wrap width.
    const bool multiline = wrapPx > 0 || text.find('\n') != std::string::npos;
    auto render = [&](int outline, SDL_Texture*& tex, int& w, int& h) {
        TTF_Font* f = font(sizePx, outline);
        if (!f) return false;
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* s;
        if (multiline) {
            // Set each time, since texts of other alignments share the same font.
            TTF_SetFontWrappedAlign(f, align == Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                       : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_CENTER);
            // The outlined glyphs are wider by the outline on both sides; the extra room lets the
            // lines break where those of the fill do. A width of 0 breaks at newlines only.
            s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, Uint32(wrapPx > 0 ? wrapPx + 2 * outline : 0));
        } else {
            s = TTF_RenderUTF8_Blended(f, text.c_str(), white);
        }
        if (!s) return false;
        tex = SDL_CreateTextureFromSurface(r_, s);
        w = s->w;
        h = s->h;
        SDL_FreeSurface(s);
        if (!tex) return false;
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        drawOnceUnseen(tex);
        return true;
    };
    auto entry = std::make_unique<TextTex>();
    // Each texture goes straight into the entry, which destroys it if this function leaves early.
    if (!render(0, entry->fill, entry->fw, entry->fh)) return nullptr;
    // If only the outline fails, the text is kept and drawn without one.
    if (outlinePx > 0 && render(outlinePx, entry->outline, entry->ow, entry->oh)) entry->outlinePx = outlinePx;
    entry->bytes = (size_t(entry->fw) * entry->fh + size_t(entry->ow) * entry->oh) * 4;
    entry->lastFrame = frame_;
    entry->identity = textIdentityOf(text, wrapPx > 0, align);
    entry->sizePx = sizePx;
    entry->outlineAsked = outlinePx;
    entry->wrapPx = wrapPx;
    ++stats_.textRenders;
    stats_.textCacheBytes += entry->bytes;
    textLru_.emplace_front(key, std::move(entry));
    text_[key] = textLru_.begin();
    // Lets textTextureFor find this render when the same words are asked for at a smaller size.
    textSizes_[textLru_.front().second->identity].push_back({sizePx, outlinePx, wrapPx});
    return textLru_.front().second.get();
}

// Finds or makes the render for a text. `scale` is what the texture has to be multiplied by to
// reach the size asked for, and is 1 for a fresh render.
SdlRenderer::TextTex* SdlRenderer::textTextureFor(const DrawText& t, bool outlineShows, float& scale) {
    scale = 1;
    if (t.text.empty() || !std::isfinite(t.sizePx) || t.sizePx < 0.5f || !std::isfinite(t.box.w)) return nullptr;
    const int size = std::clamp(int(std::lround(t.sizePx)), 1, 512);
    const int outline = outlineShows && t.outlinePx > 0 ? std::clamp(int(std::lround(t.outlinePx)), 1, 64) : 0;
    // At least 1 when wrapping, since 0 stands for no wrapping at all.
    const int wrap = t.wrap ? std::max(1, int(std::floor(std::min(t.box.w, 1e6f)))) : 0;
    // A larger render of the same words, outline and wrapping in proportion,
    // serves drawn smaller (a label that pulses or pops in renders once).
    if (!text_.count(textKeyOf(t.text, size, outline, wrap, t.align))) {
        if (auto sizes = textSizes_.find(textIdentityOf(t.text, wrap > 0, t.align)); sizes != textSizes_.end()) {
            const TextSize* best = nullptr;
            for (const TextSize& c : sizes->second) {
                // The candidate's outline and wrapping are scaled down and compared. For size 20,
                // outline 1 and wrap 200, a render at 40, 2 and 400 gives k = 0.5 and matches
                // exactly.
                const float k = float(size) / float(c.size);
                if (c.size <= size || (c.outline > 0) != (outline > 0) || std::fabs(float(c.outline) * k - float(outline)) > 1.f)
                    continue;
                // Allows for rounding: at a wrap of 200 the scaled width may differ by 8. Further
                // off, the lines could break in other places.
                if (wrap > 0 && std::fabs(float(c.wrap) * k - float(wrap)) > 2.f + 0.03f * float(wrap)) continue;
                // The smallest one that fits, to shrink it as little as possible.
                if (!best || c.size < best->size) best = &c;
            }
            if (best) {
                if (TextTex* tt = textTexture(t.text, best->size, best->outline, best->wrap, t.align)) {
                    // Uses the exact size and not the rounded one, so a growing label moves
                    // smoothly: 20.4 from a render at 40 gives 0.51.
                    scale = t.sizePx / float(best->size);
                    return tt;
                }
            }
        }
    }
    return textTexture(t.text, size, outline, wrap, t.align);
}

// Renders a scene's texts before they are first drawn. With dropOthers, texts made ahead earlier
// and no longer named are released first.
void SdlRenderer::prepareText(const std::vector<DrawText>& texts, bool dropOthers) {
    if (dropOthers) {
        std::unordered_set<std::string> named;
        for (const DrawText& t : texts) named.insert(textIdentityOf(t.text, t.wrap, t.align));
        for (auto it = textLru_.begin(); it != textLru_.end();) {
            auto next = std::next(it);
            // Texts that were only made while drawing are left to trimCaches.
            if (it->second->ahead && !named.count(it->second->identity)) evictText(it);
            it = next;
        }
        letGoOfDropped();
    }
    float scale;
    // The outline is asked for even if it is invisible now, so a text that fades in finds its
    // render ready.
    for (const DrawText& t : texts)
        if (TextTex* tt = textTextureFor(t, true, scale)) tt->ahead = true;
    SDL_RenderFlush(r_);
}

void SdlRenderer::letGoOfDropped() {
    // A GL driver keeps the texture drawn last bound, and its pixels with it,
    // until another is drawn: a blank one is, so that the dropped art's
    // memory is free before the new art's is taken.
    if (!blank_) blank_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (!blank_) return;
    drawOnceUnseen(blank_);
    SDL_RenderFlush(r_);
}

// Reading a pixel back cannot finish before the queued draws have, so this waits for them; the
// value itself is not used.
void SdlRenderer::settle() {
    Uint32 pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r_, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

// Copies the texture once at alpha 0, so the driver's work at its first draw is done now and not
// in a visible frame. Blending has to be on for the texture, or the copy would overwrite a pixel.
void SdlRenderer::drawOnceUnseen(SDL_Texture* tex) {
    // Every draw sets the texture's tint before it copies; this one leaves it clear.
    const SDL_Rect pixel{0, 0, 1, 1};
    SDL_SetTextureAlphaMod(tex, 0);
    SDL_RenderCopy(r_, tex, nullptr, &pixel);
    SDL_SetTextureAlphaMod(tex, 255);
}

// Draws the outline and then the fill from cached white glyphs, which tint() colours; position,
// scale and turn are applied to the copies alone.
void SdlRenderer::drawText(const DrawText& t) {
    if (t.text.empty() || !std::isfinite(t.sizePx) || t.sizePx < 0.5f || !finite(t.scale) ||
        !std::isfinite(t.angle))
        return;
    // An outline that is fully clear is not asked for, so such a text needs no second render.
    const bool showOutline = t.outlinePx > 0 && t.outline.a > 0;
    if (t.color.a <= 0 && !showOutline) return;
    if (t.scale.x == 0 || t.scale.y == 0) return;
    float k = 1;  // a larger render drawn smaller
    TextTex* tt = textTextureFor(t, showOutline, k);
    if (!tt) return;

    // Laid out unscaled in the box (vertically centred), then scaled and
    // rotated about the box's centre, the way a UI rectangle scales.
    const float fw = float(tt->fw) * k, fh = float(tt->fh) * k;
    float x = t.align == Align::Left    ? t.box.x
              : t.align == Align::Right ? t.box.x + t.box.w - fw
                                        : t.box.x + (t.box.w - fw) * 0.5f;
    float y = t.box.y + (t.box.h - fh) * 0.5f;
    const Vec2 c{t.box.x + t.box.w * 0.5f, t.box.y + t.box.h * 0.5f};
    const float ax = std::fabs(t.scale.x), ay = std::fabs(t.scale.y);
    const int flip = (t.scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (t.scale.y < 0 ? SDL_FLIP_VERTICAL : 0);
    auto put = [&](SDL_Texture* tex, float lx, float ly, float lw, float lh, Color col) {
        // (lx, ly) relative to the box centre, unscaled; a flip mirrors about it.
        float dx = lx * t.scale.x, dy = ly * t.scale.y;
        float dw = lw * ax, dh = lh * ay;
        // A negative scale turns the left edge into the right one. A strip from 10 to 30 at scale
        // -1 gives dx = -10 and dw = 20, so it starts at -30 and ends at -10.
        SDL_FRect dst{c.x + (t.scale.x < 0 ? dx - dw : dx), c.y + (t.scale.y < 0 ? dy - dh : dy), dw, dh};
        tint(tex, col);
        if (flip == 0 && std::fmod(t.angle, 360.f) == 0.f) {
            SDL_RenderCopyF(r_, tex, nullptr, &dst);
        } else {
            SDL_FPoint pivot{c.x - dst.x, c.y - dst.y};
            SDL_RenderCopyExF(r_, tex, nullptr, &dst, sdlAngle(t.angle), &pivot, SDL_RendererFlip(flip));
        }
    };
    // Drawn first, so the fill lies on top of it.
    if (tt->outline) {
        // The outline's texture is larger by the outline on each side, so it starts that much
        // earlier and the glyphs of both line up.
        float o = float(tt->outlinePx) * k;
        put(tt->outline, x - o - c.x, y - o - c.y, float(tt->ow) * k, float(tt->oh) * k, t.outline);
    }
    if (t.color.a > 0) put(tt->fill, x - c.x, y - c.y, fw, fh, t.color);
}

Vec2 SdlRenderer::measureText(const std::string& text, float sizePx) {
    // Rounded as textTextureFor rounds, so the measure belongs to the size that gets rendered.
    const int size = std::clamp(int(std::lround(std::isfinite(sizePx) ? sizePx : 1.f)), 1, 512);
    TTF_Font* f = font(size, 0);
    // An empty text measures 0 by 0. Without a font the width is 0 and the size stands in for the
    // height.
    if (!f || text.empty()) return {0, text.empty() ? 0.f : float(size)};
    int widest = 0, lines = 0;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        int w = 0, h = 0;
        // An empty line adds no width but still counts as a line.
        if (!line.empty()) TTF_SizeUTF8(f, line.c_str(), &w, &h);
        widest = std::max(widest, w);
        ++lines;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Full line spacing between lines and the bare font height for the last: three lines with
    // spacing 30 and height 28 make 88.
    float height = lines == 1 ? float(TTF_FontHeight(f)) : float(TTF_FontLineSkip(f) * (lines - 1) + TTF_FontHeight(f));
    return {float(widest), height};
}

// ============================================================================
// [SECTION] Rectangles
// ============================================================================

void SdlRenderer::drawRect(const DrawRect& d) {
    const RectF& b = d.box;
    if (!(b.w > 0) || !(b.h > 0) || d.color.a <= 0 || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
    const SDL_Color col = sdlColor(d.color);
    // At most half the shorter side, where the ends become half circles. A radius that is not
    // finite counts as 0, and a negative one ends in the plain fill below.
    const float rad = std::min({std::isfinite(d.radius) ? d.radius : 0.f, b.w * 0.5f, b.h * 0.5f});
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    if (rad < 0.5f) {
        SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, col.a);
        SDL_FRect fr{b.x, b.y, b.w, b.h};
        SDL_RenderFillRectF(r_, &fr);
        return;
    }
    // A convex outline (four quarter circles), filled as a fan from the centre.
    const int seg = std::clamp(int(rad / 2.f), 3, 16);
    // Bottom right, bottom left, top left, top right: the order in which the angle below runs, so
    // the points form one closed ring.
    const Vec2 centres[4] = {{b.x + b.w - rad, b.y + b.h - rad},
                             {b.x + rad, b.y + b.h - rad},
                             {b.x + rad, b.y + rad},
                             {b.x + b.w - rad, b.y + rad}};
    std::vector<SDL_Vertex> v;
    v.reserve(size_t(4 * (seg + 1) + 1));
    v.push_back({{b.x + b.w * 0.5f, b.y + b.h * 0.5f}, col, {0, 0}});
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= seg; ++i) {
            float a = (90.f * float(k) + 90.f * float(i) / float(seg)) * kDegToRad;  // y down: 0 right, 90 down
            v.push_back({{centres[k].x + rad * std::cos(a), centres[k].y + rad * std::sin(a)}, col, {0, 0}});
        }
    }
    std::vector<int> idx;
    // The points of the outline without the centre, which is vertex 0: 4 * (seg + 1).
    const int ring = int(v.size()) - 1;
    idx.reserve(size_t(ring) * 3);
    for (int i = 0; i < ring; ++i) {
        idx.push_back(0);
        idx.push_back(1 + i);
        // The remainder joins the last point to the first, closing the ring.
        idx.push_back(1 + (i + 1) % ring);
    }
    SDL_RenderGeometry(r_, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
}

// ============================================================================
// [SECTION] Read-back
// ============================================================================

std::optional<PixelImage> SdlRenderer::readPixels() {
    // To be called after draw() and before present(): SDL does not promise what the target holds
    // once it has been presented.
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r_, &w, &h) != 0 || w <= 0 || h <= 0) return std::nullopt;
    PixelImage img;
    img.width = w;
    img.height = h;
    // Four bytes per pixel and no padding, which matches the pitch of w * 4 passed below.
    img.rgba.resize(size_t(w) * size_t(h) * 4);
    if (SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), w * 4) != 0) {
        logError(std::string("screenshot: pixels could not be read: ") + SDL_GetError());
        return std::nullopt;
    }
    // The frame count, so images read after different frames carry different versions.
    img.version = stats_.frames;
    return img;
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
    auto img = readPixels();
    if (!img) return false;
    // The surface borrows the pixels of `img` and does not copy them, so `img` has to live until
    // the surface is freed. Freeing the surface leaves them alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img->rgba.data(), img->width, img->height, 32,
                                                        img->width * 4, SDL_PIXELFORMAT_RGBA32);
    bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) logError("screenshot: " + path + " could not be written: " + IMG_GetError());
    if (s) SDL_FreeSurface(s);
    return ok;
}

}  // namespace eng
