// SdlRenderer: its parts put together, and the drawing of each kind of item
// (sprites whole, in pieces, turned or filled; meshes, texts, rectangles);
// read-back. Sections: life and frame, art made ahead, sprites, text,
// rectangles, read-back.
#include "backend/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "core/Errors.h"
#include "core/Log.h"

namespace eng {

namespace {

// The opacity tests in copyRaster, isVeil and findVeils round alpha with the same channel(), so a
// colour they judge opaque is also handed to SDL with alpha 255.
SDL_Color sdlColor(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

}  // namespace

// ============================================================================
// [SECTION] Life and frame
// ============================================================================

std::vector<uint8_t> SdlRenderer::fontOf(SdlRendererOptions& opt) {
    // The game's own font must be there and readable: without it every text is lost.
    if (!opt.fontBytes.empty() || !opt.readAsset) return std::move(opt.fontBytes);
    // Reached only when the options carry no font bytes but do have a reader. Bytes given directly
    // are moved out instead, which leaves opt.fontBytes empty for whoever looks at it next.
    auto bytes = opt.readAsset(opt.fontPath);
    if (!bytes) throw AssetError(opt.fontPath, "", "font not found");
    if (bytes->empty()) throw AssetError(opt.fontPath, "", "the font file is empty");
    return std::move(*bytes);
}

// Members are initialised in the order the class declares them, not in the order written here.
// That matters for ownFont_: it must look at opt_.fontBytes before fontOf moves them out, or bytes
// given by the caller would pass for a font read through readAsset.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SdlRendererOptions options)
    : opt_(std::move(options)),
      ownFont_(opt_.fontBytes.empty() && opt_.readAsset),
      target_(renderer),
      rasters_(target_, opt_.svgCacheBytes),
      pixels_(target_),
      text_(target_, fontOf(opt_), opt_.fontPath, opt_.textCacheBytes, ownFont_),
      hidden_(target_, rasters_, opt_.skipHidden, opt_.drawShownParts.value_or(!target_.software)),
      maker_(target_, rasters_, opt_.rasterThreads) {
    IMG_Init(IMG_INIT_PNG);  // for screenshots; SVG needs no init
    // SDL starts with blending off for filled rectangles, so without this a translucent one would
    // overwrite what is under it.
    SDL_SetRenderDrawBlendMode(target_.sdl, SDL_BLENDMODE_BLEND);
    // The callback holds this, so the renderer must stay at its address for as long as hidden_ may
    // ask for text bounds.
    hidden_.textBounds = [this](const DrawText& t, RectF& out) { return textBounds(t, out); };
    // An explicit option wins; otherwise the kind of renderer decides. Software renderers turn
    // sprites as polygons, while accelerated ones cut clear margins off copies and fold veils into
    // the backdrop.
    polygonTurns_ = opt_.polygonTurns.value_or(target_.software);
    cutMargins_ = opt_.cutClearMargins.value_or(!target_.software);
    foldVeils_ = opt_.foldVeils.value_or(!target_.software);
}

// The SDL_Renderer must still be alive here, because the textures being released belong to it.
SdlRenderer::~SdlRenderer() { releaseTextures(); }

// Draws one frame in a fixed order: sizes and scale, the art still to be made, what is hidden, the
// veils, the clear, then the items from the bottom up. The caches are trimmed last. Nothing
// reaches the window until present.
void SdlRenderer::draw(const DrawList& list) {
    rasters_.dropFrameOnly();  // made for the frame before alone
    ++target_.frame;
    ++target_.stats.frames;
    int ow = 0, oh = 0;
    // Read again each frame, so a resized window takes effect at the next draw.
    SDL_GetRendererOutputSize(target_.sdl, &ow, &oh);
    target_.outW = ow;
    target_.outH = oh;
    // A list without a size is taken to be in output pixels and gets scale 1. A 1280 by 720 list
    // on a 2560 by 1440 output gets scale 2 both ways, and the drawing code below keeps working in
    // list units.
    target_.listW = list.width > 0 ? list.width : ow;
    target_.listH = list.height > 0 ? list.height : oh;
    float sx = list.width > 0 && ow > 0 ? float(ow) / float(list.width) : 1.f;
    float sy = list.height > 0 && oh > 0 ? float(oh) / float(list.height) : 1.f;
    SDL_RenderSetScale(target_.sdl, sx, sy);
    // With worker threads, pictures they have finished are uploaded before drawing. The amount
    // passed is one screenful of output pixels, with each side at least 1 so that an output of no
    // size still passes something above zero.
    if (maker_.inProgress() > 0 && !makesArtInSlices()) maker_.uploadMade(size_t(std::max(ow, 1)) * size_t(std::max(oh, 1)));
    if (makesArtInSlices()) {
        // On one thread only what shows is made before drawing, from the top
        // down: the art a picture just made covers waits (a closed curtain
        // over a scene needs only itself).
        // The first frame, drawn before any art is made ahead, makes what
        // the art above covers in part only where it shows.
        hidden_.find(list);
        // The counter was raised at the top of this call, so it reads 1 during the first frame.
        const bool first = target_.frame == 1;
        // hidden_ is worked out again after each picture made, since the new one may be opaque and
        // cover others that then need no making. The loop ends when nothing is left to make or at
        // kMostMadeInAFrame, whichever comes first.
        for (int made = 0; made < kMostMadeInAFrame && maker_.makeTopMissing(list, hidden_, first); ++made) hidden_.find(list);
    } else {
        maker_.makeMissing(list);
    }

    target_.stats.drawCalls += list.items.size();
    // Art made just above can change what is covered, so the lookups by item index in findVeils
    // and in the loop below must rest on a search made after it.
    hidden_.find(list);
    const bool folded = foldVeils_ && findVeils(list);
    // When veils are folded, the screen starts as the colour they would lay over black, and
    // drawFoldedBackdrop adds the dimmed backdrop to it. The list's own clear colour is not needed
    // then, as the backdrop covers the whole screen.
    SDL_Color c = sdlColor(folded ? veils_.clear : list.clear);
    SDL_SetRenderDrawColor(target_.sdl, c.r, c.g, c.b, c.a);
    SDL_RenderClear(target_.sdl);
    size_t nextVeil = 0;
    for (size_t i = 0; i < list.items.size(); ++i) {
        const DrawItem& item = list.items[i];
        const HiddenArt::ItemShows& shows = hidden_.of(i);
        if (folded && i == veils_.backdrop) {
            drawFoldedBackdrop();
            continue;
        }
        // The veils are stored in list order, so one cursor is enough. This test must come before
        // the one for hidden items: a veil that is itself hidden has to move the cursor on too, or
        // no later veil would match.
        if (folded && nextVeil < veils_.veils.size() && i == veils_.veils[nextVeil]) {
            touch(item);
            drawVeil(nextVeil++);
            continue;
        }
        if (shows.kind == HiddenArt::ItemShows::Hidden) {
            touch(item);
            continue;
        }
        if (auto* s = std::get_if<DrawSprite>(&item)) {
            // Only sprites are drawn in parts. Other kinds of item that show in part are drawn
            // whole, and what lies above covers the rest.
            if (shows.kind == HiddenArt::ItemShows::Part) drawCopyParts(*s, shows);
            else drawSprite(*s);
        }
        else if (auto* t = std::get_if<DrawText>(&item)) drawText(*t);
        else if (auto* r = std::get_if<DrawRect>(&item)) drawRect(*r);
        else if (auto* m = std::get_if<DrawMesh>(&item)) drawMesh(list, *m);
    }
    SDL_RenderSetScale(target_.sdl, 1.f, 1.f);  // read-back works in output pixels
    // On one thread, the frame drawn, a slice of it for the art made in the background.
    if (maker_.inProgress() > 0 && makesArtInSlices()) maker_.makeAhead(kBackgroundSliceMs);
    // Trimming waits until every item is drawn, because the placed copies used in the loop, the
    // folded backdrop's among them, point at rasters held by the cache.
    rasters_.trim();
    text_.trim();
    pixels_.trim();
}

// Kept apart from draw so that a read-back can come between the two: SDL does not promise what the
// back buffer holds after a present.
void SdlRenderer::present() { SDL_RenderPresent(target_.sdl); }

// The destructor runs this as well, so it has to cope with caches that an earlier call has already
// emptied.
void SdlRenderer::releaseTextures() {
    maker_.releaseTextures();
    rasters_.clear();
    pixels_.clear();
    text_.clear();
    target_.releaseTextures();
}

// Reading back a single pixel makes SDL send its queued commands and wait for them to be carried
// out. The pixel's value is not used.
void SdlRenderer::settle() {
    Uint32 pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(target_.sdl, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

// ============================================================================
// [SECTION] Art made ahead
// ============================================================================

void SdlRenderer::prepare(const std::vector<DrawSprite>& art, bool dropOthers) {
    // Art may be prepared before the first draw, when no output size has been recorded yet.
    if (target_.outW <= 0 || target_.outH <= 0) SDL_GetRendererOutputSize(target_.sdl, &target_.outW, &target_.outH);
    target_.warmUp();
    // Textures that are not wanted go before new ones are made, so that the two sets are not held
    // together.
    if (dropOthers) dropPixelsNotIn(art);
    for (const DrawSprite& d : art)
        if (d.sprite && d.sprite->pixels) pixels_.textureOf(*d.sprite);  // made and uploaded now, not at its first draw
    maker_.prepare(art, dropOthers);
}

void SdlRenderer::prepareInBackground(const std::vector<DrawSprite>& art) {
    if (target_.outW <= 0 || target_.outH <= 0) SDL_GetRendererOutputSize(target_.sdl, &target_.outW, &target_.outH);
    for (const DrawSprite& d : art)
        if (d.sprite && d.sprite->pixels) pixels_.textureOf(*d.sprite);  // a copy of pixels: no raster to wait for
    // Unlike prepare, this drops nothing: the art already held stays beside the new.
    maker_.prepareInBackground(art);
}

void SdlRenderer::prepareInSlices(const std::vector<DrawSprite>& art) {
    if (target_.outW <= 0 || target_.outH <= 0) SDL_GetRendererOutputSize(target_.sdl, &target_.outW, &target_.outH);
    // Pixel textures outside the list are dropped first and those in it are uploaded at once; the
    // list then goes to the maker as the art of a scene.
    dropPixelsNotIn(art);
    for (const DrawSprite& d : art)
        if (d.sprite && d.sprite->pixels) pixels_.textureOf(*d.sprite);
    maker_.prepareForScene(art);
}

bool SdlRenderer::artReady(const DrawSprite& art) {
    // Ready means there is nothing to wait for. That includes an item without a sprite and a
    // sprite made of pixels, which is uploaded when needed and has no SVG raster to make.
    if (!art.sprite || !art.sprite->svg || art.sprite->pixels) return true;
    const Sprite& sp = *art.sprite;
    int rw, rh;
    rasters_.rasterSize(sp, std::fabs(art.size.x), std::fabs(art.size.y), rw, rh);
    // A sprite that failed counts as ready, or a caller waiting for it would wait for ever.
    // Otherwise a raster of exactly this size will do, or another one that covers the size asked
    // for.
    if (rasters_.failed(sp.uid) || rasters_.peek(RasterCache::Key{sp.uid, rw, rh}) || rasters_.covering(sp.uid, rw, rh))
        return true;
    if (target_.outW <= 0 || target_.outH <= 0) SDL_GetRendererOutputSize(target_.sdl, &target_.outW, &target_.outH);
    maker_.prepareInBackground({art});  // once: a picture on its way is not asked for again
    return false;
}

// Pictures are told apart by address: two images with equal contents held in two objects count as
// two.
void SdlRenderer::dropPixelsNotIn(const std::vector<DrawSprite>& art) {
    std::vector<const PixelImage*> named;
    for (const DrawSprite& d : art)
        if (d.sprite && d.sprite->pixels) named.push_back(d.sprite->pixels.get());
    pixels_.dropAllBut(named);
}

// ============================================================================
// [SECTION] Sprites
// ============================================================================

void SdlRenderer::drawCopyParts(const DrawSprite& d, const HiddenArt::ItemShows& shown) {
    // Draws only the parts of a plain copy that hidden_ found showing, each cut down to where the
    // picture has ink. When the sprite has no placed copy the parts have no texels to refer to, so
    // it is drawn whole.
    RasterCache::PlacedCopy p;
    if (!rasters_.placed(d, p)) return drawSprite(d);
    if (d.color.a <= 0) return;
    // List units per texel. A copy 200 texels wide shown 100 units wide gives kx 0.5, so texel 40
    // lands 20 units right of the copy's left edge.
    const float kx = p.dst.w / float(p.srcW), ky = p.dst.h / float(p.srcH);
    auto x = [&](int u) { return p.dst.x + float(u) * kx; };
    auto y = [&](int v) { return p.dst.y + float(v) * ky; };
    // False, because the copy is being cut into parts anyway: the box is not widened to the whole
    // copy when it covers most of it. The list is a shared scratch buffer that drawPlaced fills
    // too, so nothing called in the loop below may refill it.
    inkedRects(p, false, inkRects_);
    for (uint32_t k = shown.first; k < shown.first + shown.count; ++k) {
        const PixelRect& shows = hidden_.part(k);
        for (const PixelRect& ink : inkRects_) {
            // The overlap of a showing part and an inked one. A part at 0, 0 of 50 by 50 texels
            // and ink at 40, 40 of 20 by 20 leave a copy of 10 by 10 texels at 40, 40.
            const int x0 = std::max(shows.x, ink.x), y0 = std::max(shows.y, ink.y);
            const int x1 = std::min(shows.x + shows.w, ink.x + ink.w), y1 = std::min(shows.y + shows.h, ink.y + ink.h);
            if (x1 <= x0 || y1 <= y0) continue;  // clear there
            const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
            // Sizes are taken as differences of edge positions, so parts that touch in texels
            // share one screen coordinate and leave no seam.
            const SDL_FRect dst{x(x0), y(y0), x(x1) - x(x0), y(y1) - y(y0)};
            copyRaster(*p.raster, d.color, src, dst);
            target_.filled(dst.x, dst.y, dst.w, dst.h);
        }
    }
}

// Lists the texel rectangles of a copy worth drawing: the patches of ink, the box around all the
// ink, or the whole copy. An empty list means there is nothing to draw. The rectangles lie within
// the part of the texture the copy uses.
void SdlRenderer::inkedRects(const RasterCache::PlacedCopy& p, bool wholeWhenMost, std::vector<PixelRect>& out) const {
    out.clear();
    PixelRect box = cutMargins_ ? inkTexels(p) : PixelRect{0, 0, p.srcW, p.srcH};
    if (box.w <= 0 || box.h <= 0) return;  // clear all over
    const float boxArea = float(box.w) * float(box.h);
    if (cutMargins_ && !p.raster->inkParts.empty()) {
        // Patches of ink: drawn patch by patch when that leaves out a good
        // share of the box around them (each patch is a copy of its own).
        float area = 0;
        for (const PixelRect& r : p.raster->inkParts) {
            const int x0 = std::max(r.x, box.x), y0 = std::max(r.y, box.y);
            const int x1 = std::min(r.x + r.w, box.x + box.w), y1 = std::min(r.y + r.h, box.y + box.h);
            if (x1 <= x0 || y1 <= y0) continue;
            out.push_back({x0, y0, x1 - x0, y1 - y0});
            area += float(x1 - x0) * float(y1 - y0);
        }
        // The patches' areas are simply added up, so an overlap counts twice and makes the single
        // box more likely. When the sum is too near the box's area, the patches are thrown away
        // and the box is used.
        if (area < kPatchShare * boxArea) return;
        out.clear();
    }
    // A cut is worth it only when it leaves out a good share of the copy.
    if (wholeWhenMost && boxArea > 0.9f * float(p.srcW) * float(p.srcH)) box = {0, 0, p.srcW, p.srcH};
    out.push_back(box);
}

// Turns the raster's inked box, kept as fractions of the texture, into whole texels rounded
// outwards. A raster without ink gives an empty rectangle, which callers take as nothing to draw.
PixelRect SdlRenderer::inkTexels(const RasterCache::PlacedCopy& p) {
    const RectF& ink = p.raster->inked;
    // Written as negated comparisons so that a NaN size counts as no ink.
    if (!(ink.w > 0) || !(ink.h > 0)) return {};
    // A texel more on each side: filtering blends the edge's ink half a texel out.
    const int u0 = std::max(0, int(std::floor(ink.x * float(p.texW))) - 1);
    const int v0 = std::max(0, int(std::floor(ink.y * float(p.texH))) - 1);
    // The far edges stop at srcW and srcH, the used part, which can be smaller than the texture.
    // With texW 256, ink from 0.25 to 0.75 covers texels 64 to 192; with the extra texel each side
    // the cut runs from 63 to 193, 130 wide.
    const int u1 = std::min(p.srcW, int(std::ceil((ink.x + ink.w) * float(p.texW))) + 1);
    const int v1 = std::min(p.srcH, int(std::ceil((ink.y + ink.h) * float(p.texH))) + 1);
    return {u0, v0, std::max(0, u1 - u0), std::max(0, v1 - v0)};
}

// False means that nothing was drawn and the caller has to go the general way through textureOf.
bool SdlRenderer::drawPlacedCopy(const DrawSprite& d) {
    RasterCache::PlacedCopy p;
    if (!rasters_.placed(d, p)) return false;
    drawPlaced(p, d.color);
    return true;
}

void SdlRenderer::drawPlaced(const RasterCache::PlacedCopy& p, Color color) {
    inkedRects(p, true, inkRects_);
    const float kx = p.dst.w / float(p.srcW), ky = p.dst.h / float(p.srcH);
    auto x = [&](int u) { return p.dst.x + float(u) * kx; };
    auto y = [&](int v) { return p.dst.y + float(v) * ky; };
    for (const PixelRect& ink : inkRects_) {
        // Patches that meet share their edges' screen coordinates exactly.
        const SDL_Rect src{ink.x, ink.y, ink.w, ink.h};
        // A lone rectangle has no neighbour to meet, so its size is the plain product. With
        // several, each size is the difference of two edges, which rounds the same way for both
        // patches sharing an edge.
        const SDL_FRect dst{x(ink.x), y(ink.y), inkRects_.size() == 1 ? float(ink.w) * kx : x(ink.x + ink.w) - x(ink.x),
                            inkRects_.size() == 1 ? float(ink.h) * ky : y(ink.y + ink.h) - y(ink.y)};
        copyRaster(*p.raster, color, src, dst);
        target_.filled(dst.x, dst.y, dst.w, dst.h);
    }
}

// Copies part of a raster with its tint, turning blending off when the result is opaque all over:
// the pixels come out the same without reading what is under them. The tint's alpha must round to
// 255 and the whole source must lie in the raster's opaque texels.
void SdlRenderer::copyRaster(const RasterCache::KeptRaster& raster, Color tintColor, const SDL_Rect& src,
                             const SDL_FRect& dst) {
    tint(raster.tex, tintColor);
    int tw = 0, th = 0;
    SDL_QueryTexture(raster.tex, nullptr, nullptr, &tw, &th);
    const bool solid = channel(tintColor.a) == 255 && opaqueOver(raster, tw, th, float(src.x), float(src.y),
                                                                  float(src.x + src.w), float(src.y + src.h));
    if (!solid) {
        SDL_RenderCopyF(target_.sdl, raster.tex, &src, &dst);
        return;
    }
    SDL_SetTextureBlendMode(raster.tex, SDL_BLENDMODE_NONE);
    SDL_RenderCopyF(target_.sdl, raster.tex, &src, &dst);
    // The texture is shared by later draws that count on blending, so the mode is put back at
    // once.
    SDL_SetTextureBlendMode(raster.tex, SDL_BLENDMODE_BLEND);
}

// Tells whether texels u0 to u1 by v0 to v1 are opaque even after filtering. The raster keeps its
// opaque box as fractions of the texture; no box, or a NaN size, answers no.
bool SdlRenderer::opaqueOver(const RasterCache::KeptRaster& raster, int texW, int texH, float u0, float v0, float u1,
                             float v1) {
    // Filtering reaches a texel past a copy's edge: inner edges of the opaque
    // texels count a texel in; those at the texture's own edge do not.
    const RectF& o = raster.opaque;
    if (!(o.w > 0) || !(o.h > 0)) return false;
    const float x0 = o.x * float(texW), x1 = (o.x + o.w) * float(texW);
    const float y0 = o.y * float(texH), y1 = (o.y + o.h) * float(texH);
    // With texW 256 and an opaque box from 0.25 to 0.75, the opaque texels run from 64 to 192 and
    // the accepted ones from 65 to 191. A box starting at the texture's edge keeps 0 as its limit,
    // since there is no clear texel beyond to blend in.
    const float in0 = x0 > 0.5f ? x0 + 1 : 0.f, in1 = x1 < float(texW) - 0.5f ? x1 - 1 : float(texW);
    const float up0 = y0 > 0.5f ? y0 + 1 : 0.f, up1 = y1 < float(texH) - 0.5f ? y1 - 1 : float(texH);
    return u0 >= in0 && u1 <= in1 && v0 >= up0 && v1 <= up1;
}

// Stands in for drawing an item that is hidden or folded away: it makes the same cache lookups a
// draw would, but puts nothing on the screen. Only sprites are handled.
void SdlRenderer::touch(const DrawItem& item) {
    const auto* d = std::get_if<DrawSprite>(&item);
    if (!d || !d->sprite) return;
    const Sprite& sp = *d->sprite;
    if (sp.pixels) {
        pixels_.textureOf(sp);  // uploaded as if drawn: the work is not put off to when it shows
        return;
    }
    RasterCache::PlacedCopy p;
    if (!sp.svg || rasters_.placed(*d, p)) return;
    // A piece is cut from a raster made for the whole picture, so the size to look up is that of
    // the whole, as in drawPiece.
    const Vec2 size = d->piece ? d->whole : d->size;
    if (!(std::fabs(size.x) > 0) || !(std::fabs(size.y) > 0) || !finite(size)) return;
    int rw, rh;
    rasters_.rasterSize(sp, std::fabs(size.x), std::fabs(size.y), rw, rh);
    // The results are dropped on purpose: the lookups are made for the cache's sake. The exact
    // size is tried first, then a raster that covers it.
    if (!rasters_.find(RasterCache::Key{sp.uid, rw, rh})) rasters_.covering(sp.uid, rw, rh);
}

// Draws a sprite from a raster that holds only the part of the picture that shows. True means the
// sprite is dealt with, even if nothing had to be drawn; false sends drawSprite on to its other
// ways.
bool SdlRenderer::drawShownPart(const DrawSprite& d, float w, float h) {
    if (!wholeCopy(d)) return false;
    int rw, rh;
    rasters_.rasterSize(*d.sprite, w, h, rw, rh);
    if (!rasters_.partServing(d, rw, rh)) return false;
    // The last field of the key marks a partial raster, kept apart from the whole one of the same
    // size. The entry is used without a test, which rests on partServing having just answered yes
    // for this sprite and size.
    RasterCache::KeptRaster* t = rasters_.find(RasterCache::Key{d.sprite->uid, rw, rh, true});
    int tw = 0, th = 0;
    SDL_QueryTexture(t->tex, nullptr, nullptr, &tw, &th);
    const Sprite& sp = *d.sprite;
    // Pivots count y upwards from the picture's bottom, the screen counts it downwards. A 40 by 60
    // sprite at 100, 200 with pivot 0.5, 0 stands on its point: its left is 80 and its top 140.
    const float left = d.at.x - sp.pivot.x * w, top = d.at.y - (1.f - sp.pivot.y) * h;
    RasterCache::PlacedCopy p;
    p.raster = t;
    // The texture may be larger than the part kept in it, so only the part's own texels are used.
    // The destination is the matching share of the whole sprite's rectangle, from fractions of the
    // picture.
    p.srcW = std::min(t->partW, tw);
    p.srcH = std::min(t->partH, th);
    p.texW = tw;
    p.texH = th;
    p.dst = {left + t->shown.x * w, top + t->shown.y * h, t->shown.w * w, t->shown.h * h};
    if (p.srcW <= 0 || p.srcH <= 0) return true;
    drawPlaced(p, d.color);
    return true;
}

// Draws a polygon given in the picture's own 0 to 1 coordinates, flipped and turned about the
// pivot, which px and py give from the unflipped picture's top-left. The points must form a fan
// around the first one.
void SdlRenderer::drawPolygon(SDL_Texture* tex, const Vec2* uvIn, int n, const DrawSprite& d, float w, float h,
                              float px, float py) {
    // Two triangles making a rectangle take SDL's software shortcut to a plain
    // copy, which loses a quarter turn of the texture coordinates: a point on
    // an edge makes it three triangles.
    Vec2 uv[8];
    // drawSprite passes at most seven points, and only a list of four gains one here, so eight
    // places and eighteen indices (six triangles) are enough.
    int m = 0;
    for (int i = 0; i < n; ++i) {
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
        // At 90 degrees ca is 0 and sa is 1: a point 10 units right of the pivot lands 10 units
        // above it, a counter-clockwise turn on screen.
        v[i].position = {d.at.x + lx * ca + ly * sa, d.at.y - lx * sa + ly * ca};
        v[i].color = col;  // the tint rides on the vertices, the texture stays white
        v[i].tex_coord = {uv[i].x, uv[i].y};
    }
    int idx[18];
    int ni = 0;
    for (int i = 1; i + 1 < m; ++i) {
        idx[ni++] = 0;
        idx[ni++] = i;
        idx[ni++] = i + 1;
    }
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderGeometry(target_.sdl, tex, v, m, idx, ni);
    target_.filledTriangles(v, idx, ni);
}

// Draws a rectangular part of a picture into a box whose top-left corner is d.at. Pivot, angle and
// fill are not used here, and sizes that are not positive draw nothing, so a piece cannot be
// flipped.
void SdlRenderer::drawPiece(const DrawSprite& d) {
    const Sprite& sp = *d.sprite;
    if (!finite(d.whole) || d.whole.x <= 0 || d.whole.y <= 0 || d.size.x <= 0 || d.size.y <= 0 || d.color.a <= 0) return;
    // The texture is asked for at the size of the whole picture, so that the piece has the same
    // sharpness as the picture drawn in one.
    SDL_Texture* tex = textureOf(sp, d.whole.x, d.whole.y);
    if (!tex) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    // The part is given in fractions of the picture: 0.25 with width 0.5 on a texture 256 texels
    // wide takes 128 texels from texel 64. A part that rounds to no texels at all is not drawn.
    SDL_Rect src{int(std::lround(d.part.x * float(tw))), int(std::lround(d.part.y * float(th))),
                 int(std::lround(d.part.w * float(tw))), int(std::lround(d.part.h * float(th)))};
    if (src.w <= 0 || src.h <= 0) return;
    SDL_FRect dst{d.at.x, d.at.y, d.size.x, d.size.y};
    tint(tex, d.color);
    SDL_RenderCopyF(target_.sdl, tex, &src, &dst);
    target_.filled(dst.x, dst.y, dst.w, dst.h);
}

void SdlRenderer::drawMesh(const DrawList& list, const DrawMesh& m) {
    if (!m.texture || m.vertexCount == 0 || m.color.a <= 0) return;
    // A mesh names ranges in arrays shared by the whole list. If a range runs past its array, the
    // mesh is skipped as a whole and never drawn in part.
    if (size_t(m.firstVertex) + m.vertexCount > list.meshVertices.size() ||
        size_t(m.firstIndex) + m.indexCount > list.meshIndices.size())
        return;
    const MeshVertex* verts = list.meshVertices.data() + m.firstVertex;
    const int* idx = list.meshIndices.data() + m.firstIndex;
    // Indices count from the mesh's own first vertex, and all are checked before SDL uses them to
    // read the vertex array.
    for (uint32_t i = 0; i < m.indexCount; ++i)
        if (idx[i] < 0 || uint32_t(idx[i]) >= m.vertexCount) return;
    float x0 = verts[0].at.x, x1 = x0, y0 = verts[0].at.y, y1 = y0;
    for (uint32_t i = 0; i < m.vertexCount; ++i) {
        Vec2 p = verts[i].at;
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
    }
    const Sprite& sp = *m.texture;
    // The box around the vertices gives the size at which the texture is asked for, so an SVG is
    // rasterised to suit the mesh's extent on screen.
    SDL_Texture* tex = textureOf(sp, x1 - x0, y1 - y0);
    if (!tex) return;
    // The buffer is a member, so its memory is reused from one mesh to the next.
    meshVertices_.resize(m.vertexCount);
    const SDL_Color col = sdlColor(m.color);
    for (uint32_t i = 0; i < m.vertexCount; ++i) {
        meshVertices_[i].position = {verts[i].at.x, verts[i].at.y};
        meshVertices_[i].color = col;
        meshVertices_[i].tex_coord = {verts[i].uv.x, verts[i].uv.y};
    }
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderGeometry(target_.sdl, tex, meshVertices_.data(), int(m.vertexCount), idx, int(m.indexCount));
    target_.filledTriangles(meshVertices_.data(), idx, int(m.indexCount));
}

// Sends a sprite down the cheapest way that fits: a piece, a raster of its shown part, a plain
// copy cut to its ink, and last the general way, with polygons for radial fills and some turns and
// a flipped or turned copy for the rest.
void SdlRenderer::drawSprite(const DrawSprite& d) {
    if (!d.sprite || !finite(d.at) || !finite(d.size) || !std::isfinite(d.angle)) return;
    if (d.piece) return drawPiece(d);
    const Sprite& sp = *d.sprite;
    const float w = std::fabs(d.size.x), h = std::fabs(d.size.y);
    // Without a fill method the amount is ignored, so a stray fillAmount cannot hide an ordinary
    // sprite.
    const float amount = d.fill == FillMethod::None ? 1.f : std::clamp(d.fillAmount, 0.f, 1.f);
    if (w <= 0 || h <= 0 || amount <= 0 || d.color.a <= 0) return;
    if (!sp.pixels && sp.svg && drawShownPart(d, w, h)) return;
    if (!sp.pixels && sp.svg && wholeCopy(d) && drawPlacedCopy(d)) return;
    SDL_Texture* tex = textureOf(sp, w, h);
    if (!tex) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);

    const bool fx = d.size.x < 0, fy = d.size.y < 0;
    // Pivot in the unflipped picture from its top-left, then where it lands
    // inside the destination rectangle once flipped.
    const float px = sp.pivot.x * w, py = (1.f - sp.pivot.y) * h;
    // A flip mirrors the picture inside its rectangle and the pivot with it. At width 100 and
    // pivot 0.25, px is 25 and a flipped sprite has cx 75, so the pivot still lands on d.at.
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
            // Degrees run clockwise from straight down, with y down: 0 gives (0, 1) and 90 gives
            // (-1, 0), the left.
            auto dir = [](float deg) {
                float a = deg * kDegToRad;
                return Vec2{-std::sin(a), std::cos(a)};
            };
            auto edge = [](Vec2 dv) {
                // Stretches the direction until its larger component is 0.5, which puts the point
                // on the border of the unit square.
                float t = 0.5f / std::max(std::fabs(dv.x), std::fabs(dv.y));
                return Vec2{0.5f + dv.x * t, 0.5f + dv.y * t};
            };
            uv[n++] = {0.5f, 0.5f};
            uv[n++] = edge(dir(0));
            // Corners lie at 45, 135, 225 and 315 degrees. An amount of 0.5 sweeps 180: the
            // centre, (0.5, 1), the corners (0, 1) and (0, 0), then (0.5, 0), the left half. The
            // test is strict so that a sweep ending on a corner does not add it twice.
            for (float corner = 45.f; corner < sweep; corner += 90.f) uv[n++] = edge(dir(corner));
            uv[n++] = edge(dir(sweep));
        } else {
            // A horizontal fill keeps the left of the picture and a vertical one the bottom, as
            // the rectangle cuts further down do.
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
        // The cut falls on a whole texel and the width drawn follows from the rounded count, so
        // the picture is not stretched. With 64 texels, amount 0.3 and width 128, 19 texels are
        // kept and 38 units drawn.
        src.w = int(std::lround(tw * amount));
        if (src.w <= 0) return;
        float dw = w * float(src.w) / float(tw);
        if (fx) dst.x += w - dw;  // the kept left part shows on the right
        dst.w = dw;
    } else if (d.fill == FillMethod::Vertical && amount < 1.f) {
        src.h = int(std::lround(th * amount));
        if (src.h <= 0) return;
        src.y = th - src.h;
        float dh = h * float(src.h) / float(th);
        if (!fy) dst.y += h - dh;  // the kept bottom part shows at the top when flipped
        dst.h = dh;
    }
    const int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
    if (flip == 0 && !turned) {
        SDL_RenderCopyF(target_.sdl, tex, &src, &dst);
        target_.filled(dst.x, dst.y, dst.w, dst.h);
        return;
    }
    // SDL wants the turning point relative to the destination, so it is worked out after a fill
    // has moved or shrunk that rectangle; the sprite still turns about d.at.
    SDL_FPoint center{d.at.x - dst.x, d.at.y - dst.y};
    SDL_RenderCopyExF(target_.sdl, tex, &src, &dst, sdlAngle(d.angle), &center, SDL_RendererFlip(flip));
    target_.filledTurned(dst.x, dst.y, dst.w, dst.h, center.x, center.y, d.angle);
}

// ============================================================================
// [SECTION] Text
// ============================================================================

void SdlRenderer::drawText(const DrawText& t) {
    // Text too small or without finite sizes is dropped here. textBounds repeats these tests and
    // the layout below, so a change to either belongs in both, or hidden art and veils would be
    // worked out from wrong boxes.
    if (t.text.empty() || !std::isfinite(t.sizePx) || t.sizePx < 0.5f || !finite(t.scale) ||
        !std::isfinite(t.angle))
        return;
    // An outline can show by itself: letters that are fully transparent are skipped only when
    // there is no outline either.
    const bool showOutline = t.outlinePx > 0 && t.outline.a > 0;
    if (t.color.a <= 0 && !showOutline) return;
    if (t.scale.x == 0 || t.scale.y == 0) return;
    float k = 1;  // a larger render drawn smaller
    TextCache::TextRender* tt = text_.renderFor(t, showOutline, k);
    if (!tt) return;

    // Laid out unscaled in the box (vertically centred), then scaled and
    // rotated about the box's centre, the way a UI rectangle scales.
    const float fw = float(tt->fw) * k, fh = float(tt->fh) * k;
    // In a box at 100 of width 200, text 50 wide starts at 100 aligned left, at 250 aligned right
    // and at 175 centred. Text wider than the box sticks out on both sides when centred.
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
        // A negative scale swaps the near and far edges. Offset 10 and width 30 at scale -2 give
        // dx -20 and dw 60, so the text spans 80 to 20 left of the centre, the mirror image of 20
        // to 80 on its right.
        SDL_FRect dst{c.x + (t.scale.x < 0 ? dx - dw : dx), c.y + (t.scale.y < 0 ? dy - dh : dy), dw, dh};
        tint(tex, col);
        if (flip == 0 && std::fmod(t.angle, 360.f) == 0.f) {
            SDL_RenderCopyF(target_.sdl, tex, nullptr, &dst);
            target_.filled(dst.x, dst.y, dst.w, dst.h);
        } else {
            // The turn is about the box's centre, not the text's own, so the outline and the
            // letters, whose rectangles differ, stay in register.
            SDL_FPoint pivot{c.x - dst.x, c.y - dst.y};
            SDL_RenderCopyExF(target_.sdl, tex, nullptr, &dst, sdlAngle(t.angle), &pivot, SDL_RendererFlip(flip));
            target_.filledTurned(dst.x, dst.y, dst.w, dst.h, pivot.x, pivot.y, t.angle);
        }
    };
    if (tt->outline) {
        // The outline's texture is larger than the letters' by its own width at the left and top,
        // so it starts that much earlier. The width shrinks by k like the rest of the render.
        float o = float(tt->outlinePx) * k;
        put(tt->outline, x - o - c.x, y - o - c.y, float(tt->ow) * k, float(tt->oh) * k, t.outline);
    }
    if (t.color.a > 0) put(tt->fill, x - c.x, y - c.y, fw, fh, t.color);
}

// ============================================================================
// [SECTION] Rectangles
// ============================================================================

void SdlRenderer::drawRect(const DrawRect& d) {
    const RectF& b = d.box;
    if (!(b.w > 0) || !(b.h > 0) || d.color.a <= 0 || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
    const SDL_Color col = sdlColor(d.color);
    // The radius is held to half of each side: a box of 100 by 20 with radius 30 gets 10 and
    // becomes a pill. A radius that is not finite gives square corners.
    const float rad = std::min({std::isfinite(d.radius) ? d.radius : 0.f, b.w * 0.5f, b.h * 0.5f});
    SDL_SetRenderDrawBlendMode(target_.sdl, SDL_BLENDMODE_BLEND);
    if (rad < 0.5f) {
        SDL_SetRenderDrawColor(target_.sdl, col.r, col.g, col.b, col.a);
        SDL_FRect fr{b.x, b.y, b.w, b.h};
        SDL_RenderFillRectF(target_.sdl, &fr);
        target_.filled(fr.x, fr.y, fr.w, fr.h);
        return;
    }
    // A convex outline (four quarter circles), filled as a fan from the centre.
    const int seg = std::clamp(int(rad / 2.f), 3, 16);
    // The centres follow the angle as it grows with y down: bottom right, bottom left, top left,
    // top right. This order must match the loop below, which gives corner k the quarter from 90k
    // degrees, or the outline would cross itself.
    const Vec2 centres[4] = {{b.x + b.w - rad, b.y + b.h - rad},
                             {b.x + rad, b.y + b.h - rad},
                             {b.x + rad, b.y + rad},
                             {b.x + b.w - rad, b.y + rad}};
    std::vector<SDL_Vertex> v;
    // One centre and seg + 1 points for each corner, both ends included. A radius of 12 gives 6
    // steps a corner and 29 vertices.
    v.reserve(size_t(4 * (seg + 1) + 1));
    v.push_back({{b.x + b.w * 0.5f, b.y + b.h * 0.5f}, col, {0, 0}});
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= seg; ++i) {
            float a = (90.f * float(k) + 90.f * float(i) / float(seg)) * kDegToRad;  // y down: 0 right, 90 down
            v.push_back({{centres[k].x + rad * std::cos(a), centres[k].y + rad * std::sin(a)}, col, {0, 0}});
        }
    }
    std::vector<int> idx;
    const int ring = int(v.size()) - 1;
    idx.reserve(size_t(ring) * 3);
    for (int i = 0; i < ring; ++i) {
        idx.push_back(0);
        idx.push_back(1 + i);
        // The remainder closes the ring: with 28 outline points the last triangle joins points 28
        // and 1.
        idx.push_back(1 + (i + 1) % ring);
    }
    SDL_RenderGeometry(target_.sdl, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
    target_.filledTriangles(v.data(), idx.data(), int(idx.size()));
}

// ============================================================================
// [SECTION] Veils
// ============================================================================

bool SdlRenderer::isVeil(const DrawItem& item, Color& out) {
    const float sw = float(target_.listW), sh = float(target_.listH);
    auto coversScreen = [&](float x, float y, float w, float h) { return x <= 0 && y <= 0 && x + w >= sw && y + h >= sh; };
    if (const auto* r = std::get_if<DrawRect>(&item)) {
        // Rounded corners would leave the corners of the screen without the veil, so only square
        // rectangles pass. The negated test also turns away a NaN radius.
        if (!(r->radius < 0.5f) || !coversScreen(r->box.x, r->box.y, r->box.w, r->box.h)) return false;
        out = r->color;
    } else if (const auto* d = std::get_if<DrawSprite>(&item)) {
        if (!d->sprite || d->sprite->pixels || !wholeCopy(*d) || !finite(d->at) || !finite(d->size)) return false;
        const Sprite& sp = *d->sprite;
        const float w = d->size.x, h = d->size.y;
        if (!coversScreen(d->at.x - sp.pivot.x * w, d->at.y - (1.f - sp.pivot.y) * h, w, h)) return false;
        Color flat;
        if (!rasters_.flatColor(sp, flat)) return false;
        // The colour that a draw would give: the flat colour times the sprite's tint. Flat black
        // with tint alpha 0.6 makes a veil of alpha 153.
        out = {flat.r * d->color.r, flat.g * d->color.g, flat.b * d->color.b, flat.a * d->color.a};
    } else {
        return false;
    }
    // A veil seen through: an opaque one hides the backdrop outright.
    const uint8_t a = channel(out.a);
    return a > 0 && a < 255;
}

// Gives the box an item may draw in, in list units. True with an empty box means it draws nothing;
// false means that no finite box can be told, and findVeils then gives up folding. The box may be
// too large but must not be too small, or veils would be missing over part of the item.
bool SdlRenderer::screenBounds(const DrawList& list, const DrawItem& item, RectF& out) {
    out = {};
    auto box = [&](float x0, float y0, float x1, float y1) {
        out = {x0, y0, x1 - x0, y1 - y0};
        return std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1);
    };
    if (const auto* r = std::get_if<DrawRect>(&item)) return box(r->box.x, r->box.y, r->box.x + r->box.w, r->box.y + r->box.h);
    if (const auto* d = std::get_if<DrawSprite>(&item)) {
        if (!d->sprite || !finite(d->at) || !finite(d->size) || !std::isfinite(d->angle)) return true;  // not drawn
        const float w = std::fabs(d->size.x), h = std::fabs(d->size.y);
        if (d->piece) return box(d->at.x, d->at.y, d->at.x + w, d->at.y + h);
        RasterCache::PlacedCopy p;
        if (cutMargins_ && wholeCopy(*d) && rasters_.placed(*d, p)) {
            // A plain copy draws only over the box around its ink.
            const PixelRect ink = inkTexels(p);
            const float kx = p.dst.w / float(p.srcW), ky = p.dst.h / float(p.srcH);
            const float x0 = p.dst.x + float(ink.x) * kx, y0 = p.dst.y + float(ink.y) * ky;
            return box(x0, y0, x0 + float(ink.w) * kx, y0 + float(ink.h) * ky);
        }
        const float px = d->sprite->pivot.x * w, py = (1.f - d->sprite->pivot.y) * h;
        const float cx = d->size.x < 0 ? w - px : px, cy = d->size.y < 0 ? h - py : py;
        const float x0 = d->at.x - cx, y0 = d->at.y - cy;
        if (std::fmod(d->angle, 360.f) == 0.f) return box(x0, y0, x0 + w, y0 + h);
        // Turned about its pivot: the box around its turned corners, a pixel wider.
        const float a = d->angle * kDegToRad, ca = std::cos(a), sa = std::sin(a);
        // The box starts at the pivot and grows to each turned corner, so it takes in the pivot
        // even when that lies outside the picture. The turn is the same as in drawPolygon.
        float l = d->at.x, r = l, t = d->at.y, b = t;
        for (const Vec2 q : {Vec2{x0, y0}, Vec2{x0 + w, y0}, Vec2{x0, y0 + h}, Vec2{x0 + w, y0 + h}}) {
            const float lx = q.x - d->at.x, ly = q.y - d->at.y;
            const float sx = d->at.x + lx * ca + ly * sa, sy = d->at.y - lx * sa + ly * ca;
            l = std::min(l, sx), r = std::max(r, sx), t = std::min(t, sy), b = std::max(b, sy);
        }
        return box(l - 1, t - 1, r + 1, b + 1);
    }
    if (const auto* m = std::get_if<DrawMesh>(&item)) {
        // A vertex range that drawMesh would refuse draws nothing, hence the empty box.
        if (m->vertexCount == 0 || size_t(m->firstVertex) + m->vertexCount > list.meshVertices.size()) return true;
        const MeshVertex* v = list.meshVertices.data() + m->firstVertex;
        float x0 = v[0].at.x, x1 = x0, y0 = v[0].at.y, y1 = y0;
        for (uint32_t i = 1; i < m->vertexCount; ++i) {
            x0 = std::min(x0, v[i].at.x), x1 = std::max(x1, v[i].at.x);
            y0 = std::min(y0, v[i].at.y), y1 = std::max(y1, v[i].at.y);
        }
        return box(x0, y0, x1, y1);
    }
    const auto* t = std::get_if<DrawText>(&item);
    return t && textBounds(*t, out);
}

// Also handed to hidden_ as its callback. As in screenBounds, true with an empty box stands for
// text that is not drawn.
bool SdlRenderer::textBounds(const DrawText& text, RectF& out) {
    out = {};
    auto box = [&](float x0, float y0, float x1, float y1) {
        out = {x0, y0, x1 - x0, y1 - y0};
        return std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1);
    };
    const DrawText* t = &text;
    // Where drawText puts the text (and its outline), from the same render.
    const bool showOutline = t->outlinePx > 0 && t->outline.a > 0;
    if (t->text.empty() || !std::isfinite(t->sizePx) || t->sizePx < 0.5f || !finite(t->scale) || !std::isfinite(t->angle) ||
        (t->color.a <= 0 && !showOutline) || t->scale.x == 0 || t->scale.y == 0)
        return true;
    float k = 1;
    TextCache::TextRender* tt = text_.renderFor(*t, showOutline, k);
    if (!tt) return true;
    const float fw = float(tt->fw) * k, fh = float(tt->fh) * k;
    const float x = t->align == Align::Left    ? t->box.x
                    : t->align == Align::Right ? t->box.x + t->box.w - fw
                                               : t->box.x + (t->box.w - fw) * 0.5f;
    const float y = t->box.y + (t->box.h - fh) * 0.5f;
    const float o = tt->outline ? float(tt->outlinePx) * k : 0.f;
    const float ow = tt->outline ? float(tt->ow) * k : fw, oh = tt->outline ? float(tt->oh) * k : fh;
    const Vec2 c{t->box.x + t->box.w * 0.5f, t->box.y + t->box.h * 0.5f};
    // Scaled about the box's centre (a flip mirrors about it); a pixel more for rounding.
    const float ax = std::fabs(t->scale.x), ay = std::fabs(t->scale.y);
    // The union of the letters and the outline around them, still unscaled.
    const float l = std::min(x, x - o), r = std::max(x + fw, x - o + ow);
    const float u = std::min(y, y - o), b = std::max(y + fh, y - o + oh);
    // The farther side is used both ways, so a flip needs no case of its own. With the centre at
    // 100 and text from 80 to 150, the reach is 50; at scale 2 it becomes 101 with the extra
    // pixel.
    const float dx = std::max(c.x - l, r - c.x) * ax + 1, dy = std::max(c.y - u, b - c.y) * ay + 1;
    if (std::fmod(t->angle, 360.f) != 0.f) {
        // The distance to the farthest corner holds the text at any angle: reaches of 30 and 40
        // give 50 every way.
        const float reach = std::hypot(dx, dy);
        return box(c.x - reach, c.y - reach, c.x + reach, c.y + reach);
    }
    return box(c.x - dx, c.y - dy, c.x + dx, c.y + dy);
}

// Looks for an opaque backdrop with see-through veils above it and plans to draw them as one,
// sparing a full-screen blend for each veil. Fills veils_ with the backdrop's copy, the combined
// colour and the texel rectangles each step draws. False means the list is drawn as usual, and
// veils_ may then be half filled.
bool SdlRenderer::findVeils(const DrawList& list) {
    Veils& v = veils_;
    v.veils.clear();
    v.colors.clear();
    const size_t n = list.items.size();
    // The backdrop: the lowest item drawn, opaque all over the screen.
    size_t b = 0;
    while (b < n && hidden_.of(b).kind == HiddenArt::ItemShows::Hidden) ++b;
    // The backdrop has to be a plain SVG copy with full alpha, as the plan is kept in the texels
    // of one raster.
    const auto* back = b < n ? std::get_if<DrawSprite>(&list.items[b]) : nullptr;
    if (!back || !back->sprite || !back->sprite->svg || back->sprite->pixels || !wholeCopy(*back) ||
        channel(back->color.a) != 255 || !rasters_.placed(*back, v.copy))
        return false;
    // Opaque over the whole screen, a texel more each way (pieces round out to whole texels).
    const RectF& at = v.copy.dst;
    // List units per texel of the backdrop. The rectangles of the plan are whole texels of it, so
    // its copies and the veils over them meet on the same edges.
    const float kx = at.w / float(v.copy.srcW), ky = at.h / float(v.copy.srcH);
    if (!(kx > 0) || !(ky > 0) || at.x > 0 || at.y > 0 || at.x + at.w < float(target_.listW) ||
        at.y + at.h < float(target_.listH) ||
        !opaqueOver(*v.copy.raster, v.copy.texW, v.copy.texH, std::max(0.f, -at.x / kx - 2), std::max(0.f, -at.y / ky - 2),
                    std::min(float(v.copy.srcW), (float(target_.listW) - at.x) / kx + 2),
                    std::min(float(v.copy.srcH), (float(target_.listH) - at.y) / ky + 2)))
        return false;
    // The veils above it, and the boxes of what lies between (in its texels).
    v.under.clear();
    constexpr size_t kMaxUnder = 48;
    size_t underTheLast = 0;  // what lies above the last veil is drawn as usual
    for (size_t i = b + 1; i < n; ++i) {
        Color c;
        if (isVeil(list.items[i], c)) {
            v.veils.push_back(i);
            v.colors.push_back(c);
            // Boxes found up to this veil lie under it or under one before it. Those added later
            // belong to art above every veil unless another veil follows.
            underTheLast = v.under.size();
            continue;
        }
        if (hidden_.of(i).kind == HiddenArt::ItemShows::Hidden) continue;
        RectF box;
        if (!screenBounds(list, list.items[i], box)) return false;
        if (!(box.w > 0) || !(box.h > 0)) continue;
        // Whole texels, over the screen only; what boxes before hold is taken out.
        auto texel = [](float t, int most) { return std::clamp(int(t), 0, most); };
        const float x0 = std::max(box.x, 0.f), y0 = std::max(box.y, 0.f);
        const float x1 = std::min(box.x + box.w, float(target_.listW)), y1 = std::min(box.y + box.h, float(target_.listH));
        if (x1 <= x0 || y1 <= y0) continue;
        // Rounded outwards so that the item is wholly inside. At kx 0.5 with the backdrop at 0, a
        // box from 10.2 to 20.3 takes texels 20 to 41.
        const int u0 = texel(std::floor((x0 - at.x) / kx), v.copy.srcW), u1 = texel(std::ceil((x1 - at.x) / kx), v.copy.srcW);
        const int v0 = texel(std::floor((y0 - at.y) / ky), v.copy.srcH), v1 = texel(std::ceil((y1 - at.y) / ky), v.copy.srcH);
        if (u1 <= u0 || v1 <= v0) continue;
        // The rectangles in v.under must not overlap, or a veil would be blended twice where they
        // do. So the new box is cut by each one already there and only the remains are added.
        v.folded.assign(1, PixelRect{u0, v0, u1 - u0, v1 - v0});
        for (const PixelRect& q : v.under) {
            v.scratch.clear();
            for (const PixelRect& r : v.folded) subtract(r, q, v.scratch);
            v.folded.swap(v.scratch);
        }
        v.under.insert(v.under.end(), v.folded.begin(), v.folded.end());
        // Too many rectangles would cost more than folding saves. With a veil already found the
        // search stops there, and any veils higher up stay out of the plan and are drawn as
        // ordinary items.
        if (v.under.size() > kMaxUnder) {
            if (v.veils.empty()) return false;
            break;  // past the last veil found so far: drawn as usual
        }
    }
    if (v.veils.empty()) return false;
    // Drops the rectangles of art above the last veil: that art is drawn over the finished fold
    // and needs no veil on it.
    v.under.resize(underTheLast);
    v.backdrop = b;
    v.last = v.veils.back();
    // What shows of the backdrop, under what lies between and elsewhere.
    const HiddenArt::ItemShows& shows = hidden_.of(b);
    v.scratch.clear();
    // If hidden_ found the backdrop showing only in parts, just those are planned; otherwise the
    // whole copy is.
    if (shows.kind == HiddenArt::ItemShows::Part)
        for (uint32_t k = shows.first; k < shows.first + shows.count; ++k) v.scratch.push_back(hidden_.part(k));
    else
        v.scratch.push_back({0, 0, v.copy.srcW, v.copy.srcH});
    v.plain.clear();
    // v.plain becomes the showing backdrop that lies under art between the veils. It is drawn
    // undimmed, since the veils go over it later one by one.
    for (const PixelRect& s : v.scratch)
        for (const PixelRect& q : v.under) {
            const int x0 = std::max(s.x, q.x), y0 = std::max(s.y, q.y);
            const int x1 = std::min(s.x + s.w, q.x + q.w), y1 = std::min(s.y + s.h, q.y + q.h);
            if (x1 > x0 && y1 > y0) v.plain.push_back({x0, y0, x1 - x0, y1 - y0});
        }
    // Cuts every rectangle in v.under out of the showing parts. What remains is the backdrop with
    // nothing between it and the veils, the area that is folded.
    for (const PixelRect& q : v.under) {
        v.folded.clear();
        for (const PixelRect& s : v.scratch) subtract(s, q, v.folded);
        v.scratch.swap(v.folded);
    }
    v.folded.swap(v.scratch);
    // Over black the veils lay sum(c_k a_k prod_{j>k} (1 - a_j)) and let
    // prod(1 - a_k) of what is under them through.
    float r = 0, g = 0, bl = 0, through = 1;
    // From the lowest veil up. White at alpha 51 and then black at 51 give 0.2, then 0.16, with
    // 0.64 let through. A backdrop value of 0.5 ends as 0.16 + 0.32 = 0.48, the same as blending
    // the two veils in turn.
    for (const Color& c : v.colors) {
        const float a = float(channel(c.a)) / 255.f;
        r = r * (1 - a) + float(channel(c.r)) / 255.f * a;
        g = g * (1 - a) + float(channel(c.g)) / 255.f * a;
        bl = bl * (1 - a) + float(channel(c.b)) / 255.f * a;
        through *= 1 - a;
    }
    v.clear = {r, g, bl, 1};
    v.through = channel(through);
    v.tint = back->color;
    // Each veil over what lies between, less what opaque art above it hides.
    v.veilUnder.resize(v.veils.size());
    size_t above = n;
    // The opaque texels above the veil, whole texels in: the largest few (a
    // dialog's panel, not the buttons on the one above it).
    constexpr size_t kMaxAbove = 8;
    v.scratch.clear();
    // From the top veil down, so v.scratch keeps growing: what covers a veil from above covers the
    // lower ones too. The variable above marks where the last round stopped, so each item is
    // looked at once.
    for (size_t k = v.veils.size(); k-- > 0;) {
        for (size_t i = above; i-- > v.veils[k] + 1;) {
            RectF o;
            if (hidden_.of(i).kind == HiddenArt::ItemShows::Hidden || !hidden_.opaqueOnScreen(list.items[i], o)) continue;
            auto texel = [](float t, int most) { return int(std::clamp(t, 0.f, float(most))); };
            // Rounded inwards, the opposite of the boxes above: a texel may be left out of a veil
            // only if opaque art covers all of it.
            const int u0 = texel(std::ceil((o.x - at.x) / kx), v.copy.srcW), u1 = texel(std::floor((o.x + o.w - at.x) / kx), v.copy.srcW);
            const int v0 = texel(std::ceil((o.y - at.y) / ky), v.copy.srcH), v1 = texel(std::floor((o.y + o.h - at.y) / ky), v.copy.srcH);
            if (u1 <= u0 || v1 <= v0) continue;
            const PixelRect q{u0, v0, u1 - u0, v1 - v0};
            auto area = [](const PixelRect& t) { return long(t.w) * long(t.h); };
            if (v.scratch.size() < kMaxAbove) {
                v.scratch.push_back(q);
            } else {
                auto smallest = std::min_element(v.scratch.begin(), v.scratch.end(),
                                                 [&](const PixelRect& s0, const PixelRect& s1) { return area(s0) < area(s1); });
                // With all eight places taken, a new rectangle replaces the smallest if it is
                // larger. Leaving one out costs some needless filling but does not change the
                // picture.
                if (area(*smallest) < area(q)) *smallest = q;
            }
        }
        above = v.veils[k] + 1;
        std::vector<PixelRect>& mine = v.veilUnder[k];
        // Each veil starts from all that lies between and loses what is covered above it. It may
        // end up empty, and drawVeil then draws nothing.
        mine = v.under;
        for (const PixelRect& q : v.scratch) {
            v.plainNext.clear();
            for (const PixelRect& piece : mine) subtract(piece, q, v.plainNext);
            mine.swap(v.plainNext);
        }
    }
    return true;
}

// Draws the backdrop in two ways: dimmed and added where only the veils lie over it, and plain
// where other art comes between. The copies bypass copyRaster, which would set its own tint and
// blend mode.
void SdlRenderer::drawFoldedBackdrop() {
    const Veils& v = veils_;
    const RasterCache::PlacedCopy& p = v.copy;
    const float kx = p.dst.w / float(p.srcW), ky = p.dst.h / float(p.srcH);
    auto put = [&](const PixelRect& t) {
        const SDL_Rect src{t.x, t.y, t.w, t.h};
        const float x0 = p.dst.x + float(t.x) * kx, y0 = p.dst.y + float(t.y) * ky;
        const SDL_FRect dst{x0, y0, p.dst.x + float(t.x + t.w) * kx - x0, p.dst.y + float(t.y + t.h) * ky - y0};
        SDL_RenderCopyF(target_.sdl, p.raster->tex, &src, &dst);
        target_.filled(dst.x, dst.y, dst.w, dst.h);
    };
    // Away from what lies between: added, dimmed, to what the veils lay over black.
    SDL_Texture* tex = p.raster->tex;
    SDL_SetTextureColorMod(tex, channel(v.tint.r), channel(v.tint.g), channel(v.tint.b));
    // The share of light the veils let through becomes the copy's alpha. Added to the clear
    // colour, it gives the finished pixel, so these areas must hold nothing but that colour
    // beforehand.
    SDL_SetTextureAlphaMod(tex, v.through);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
    for (const PixelRect& t : v.folded) put(t);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // Under it: as it is, the veils drawn over it after what lies between.
    SDL_SetTextureColorMod(tex, channel(v.tint.r), channel(v.tint.g), channel(v.tint.b));
    SDL_SetTextureAlphaMod(tex, 255);
    // Without blending, the copy replaces the veils' clear colour here. Blending is turned on
    // again at the end for later draws of this raster.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    for (const PixelRect& t : v.plain) put(t);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
}

// Lays one veil, at its own place in the list, over just the texels where art lies between it and
// the backdrop. Everywhere else its effect is already in the clear colour and the dimmed copy.
void SdlRenderer::drawVeil(size_t k) {
    const RasterCache::PlacedCopy& p = veils_.copy;
    const Color color = veils_.colors[k];
    const float kx = p.dst.w / float(p.srcW), ky = p.dst.h / float(p.srcH);
    const SDL_Color c = sdlColor(color);
    SDL_SetRenderDrawBlendMode(target_.sdl, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(target_.sdl, c.r, c.g, c.b, c.a);
    for (const PixelRect& t : veils_.veilUnder[k]) {
        // The backdrop's texel edges, so that it meets the folded part exactly.
        const float x0 = p.dst.x + float(t.x) * kx, y0 = p.dst.y + float(t.y) * ky;
        const SDL_FRect r{x0, y0, p.dst.x + float(t.x + t.w) * kx - x0, p.dst.y + float(t.y + t.h) * ky - y0};
        SDL_RenderFillRectF(target_.sdl, &r);
        target_.filled(r.x, r.y, r.w, r.h);
    }
}

// ============================================================================
// [SECTION] Read-back
// ============================================================================

std::optional<PixelImage> SdlRenderer::readPixels() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(target_.sdl, &w, &h) != 0 || w <= 0 || h <= 0) return std::nullopt;
    PixelImage img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * size_t(h) * 4);
    if (SDL_RenderReadPixels(target_.sdl, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), w * 4) != 0) {
        logError(std::string("screenshot: pixels could not be read: ") + SDL_GetError());
        return std::nullopt;
    }
    // The count of frames drawn serves as the version, so images read after different frames have
    // different ones.
    img.version = target_.stats.frames;
    return img;
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
    auto img = readPixels();
    if (!img) return false;
    // The surface borrows the image's memory and does not copy it, so img has to live until the
    // surface is freed below.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img->rgba.data(), img->width, img->height, 32,
                                                        img->width * 4, SDL_PIXELFORMAT_RGBA32);
    // A surface that could not be made and a file that could not be written end the same way:
    // logged, and false returned.
    bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) logError("screenshot: " + path + " could not be written: " + IMG_GetError());
    if (s) SDL_FreeSurface(s);
    return ok;
}

}  // namespace eng
