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

SDL_Color sdlColor(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

}  // namespace

// ============================================================================
// [SECTION] Life and frame
// ============================================================================

std::vector<uint8_t> SdlRenderer::fontOf(SdlRendererOptions& opt) {
    // The game's own font must be there and readable: without it every text is lost.
    if (!opt.fontBytes.empty() || !opt.readAsset) return std::move(opt.fontBytes);
    auto bytes = opt.readAsset(opt.fontPath);
    if (!bytes) throw AssetError(opt.fontPath, "", "font not found");
    if (bytes->empty()) throw AssetError(opt.fontPath, "", "the font file is empty");
    return std::move(*bytes);
}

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
    SDL_SetRenderDrawBlendMode(target_.sdl, SDL_BLENDMODE_BLEND);
    polygonTurns_ = opt_.polygonTurns.value_or(target_.software);
    cutMargins_ = opt_.cutClearMargins.value_or(!target_.software);
}

SdlRenderer::~SdlRenderer() { releaseTextures(); }

void SdlRenderer::draw(const DrawList& list) {
    ++target_.frame;
    ++target_.stats.frames;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(target_.sdl, &ow, &oh);
    target_.outW = ow;
    target_.outH = oh;
    target_.listW = list.width > 0 ? list.width : ow;
    target_.listH = list.height > 0 ? list.height : oh;
    float sx = list.width > 0 && ow > 0 ? float(ow) / float(list.width) : 1.f;
    float sy = list.height > 0 && oh > 0 ? float(oh) / float(list.height) : 1.f;
    SDL_RenderSetScale(target_.sdl, sx, sy);
    if (maker_.inProgress() > 0 && !makesArtInSlices()) maker_.uploadMade(size_t(std::max(ow, 1)) * size_t(std::max(oh, 1)));
    if (makesArtInSlices()) {
        // On one thread only what shows is made before drawing, from the top
        // down: the art a picture just made covers waits (a closed curtain
        // over a scene needs only itself).
        hidden_.find(list);
        auto hidden = [this](size_t i) { return hidden_.of(i).kind == HiddenArt::ItemShows::Hidden; };
        for (int made = 0; made < kMostMadeInAFrame && maker_.makeTopMissing(list, hidden); ++made) hidden_.find(list);
    } else {
        maker_.makeMissing(list);
    }

    SDL_Color c = sdlColor(list.clear);
    SDL_SetRenderDrawColor(target_.sdl, c.r, c.g, c.b, c.a);
    SDL_RenderClear(target_.sdl);
    target_.stats.drawCalls += list.items.size();
    hidden_.find(list);
    for (size_t i = 0; i < list.items.size(); ++i) {
        const DrawItem& item = list.items[i];
        const HiddenArt::ItemShows& shows = hidden_.of(i);
        if (shows.kind == HiddenArt::ItemShows::Hidden) {
            touch(item);
            continue;
        }
        if (auto* s = std::get_if<DrawSprite>(&item)) {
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
    rasters_.trim();
    text_.trim();
    pixels_.trim();
}

void SdlRenderer::present() { SDL_RenderPresent(target_.sdl); }

void SdlRenderer::releaseTextures() {
    maker_.releaseTextures();
    rasters_.clear();
    pixels_.clear();
    text_.clear();
    target_.releaseTextures();
}

void SdlRenderer::settle() {
    Uint32 pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(target_.sdl, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

// ============================================================================
// [SECTION] Art made ahead
// ============================================================================

void SdlRenderer::prepare(const std::vector<DrawSprite>& art, bool dropOthers) {
    if (target_.outW <= 0 || target_.outH <= 0) SDL_GetRendererOutputSize(target_.sdl, &target_.outW, &target_.outH);
    for (const DrawSprite& d : art)
        if (d.sprite && d.sprite->pixels) pixels_.textureOf(*d.sprite);  // made and uploaded now, not at its first draw
    maker_.prepare(art, dropOthers);
}

void SdlRenderer::prepareInBackground(const std::vector<DrawSprite>& art) {
    if (target_.outW <= 0 || target_.outH <= 0) SDL_GetRendererOutputSize(target_.sdl, &target_.outW, &target_.outH);
    for (const DrawSprite& d : art)
        if (d.sprite && d.sprite->pixels) pixels_.textureOf(*d.sprite);  // a copy of pixels: no raster to wait for
    maker_.prepareInBackground(art);
}

void SdlRenderer::prepareInSlices(const std::vector<DrawSprite>& art) {
    if (target_.outW <= 0 || target_.outH <= 0) SDL_GetRendererOutputSize(target_.sdl, &target_.outW, &target_.outH);
    for (const DrawSprite& d : art)
        if (d.sprite && d.sprite->pixels) pixels_.textureOf(*d.sprite);
    maker_.prepareForScene(art);
}

// ============================================================================
// [SECTION] Sprites
// ============================================================================

void SdlRenderer::drawCopyParts(const DrawSprite& d, const HiddenArt::ItemShows& shown) {
    RasterCache::PlacedCopy p;
    if (!rasters_.placed(d, p)) return drawSprite(d);
    if (d.color.a <= 0) return;
    const float kx = p.dst.w / float(p.srcW), ky = p.dst.h / float(p.srcH);
    auto x = [&](int u) { return p.dst.x + float(u) * kx; };
    auto y = [&](int v) { return p.dst.y + float(v) * ky; };
    const PixelRect ink = cutMargins_ ? inkTexels(p) : PixelRect{0, 0, p.srcW, p.srcH};
    for (uint32_t k = shown.first; k < shown.first + shown.count; ++k) {
        PixelRect r = hidden_.part(k);
        const int x0 = std::max(r.x, ink.x), y0 = std::max(r.y, ink.y);
        const int x1 = std::min(r.x + r.w, ink.x + ink.w), y1 = std::min(r.y + r.h, ink.y + ink.h);
        if (x1 <= x0 || y1 <= y0) continue;  // clear there
        r = {x0, y0, x1 - x0, y1 - y0};
        const SDL_Rect src{r.x, r.y, r.w, r.h};
        const SDL_FRect dst{x(r.x), y(r.y), x(r.x + r.w) - x(r.x), y(r.y + r.h) - y(r.y)};
        copyRaster(*p.raster, d.color, src, dst);
        target_.filled(dst.x, dst.y, dst.w, dst.h);
    }
}

PixelRect SdlRenderer::inkTexels(const RasterCache::PlacedCopy& p) {
    const RectF& ink = p.raster->inked;
    if (!(ink.w > 0) || !(ink.h > 0)) return {};
    // A texel more on each side: filtering blends the edge's ink half a texel out.
    const int u0 = std::max(0, int(std::floor(ink.x * float(p.texW))) - 1);
    const int v0 = std::max(0, int(std::floor(ink.y * float(p.texH))) - 1);
    const int u1 = std::min(p.srcW, int(std::ceil((ink.x + ink.w) * float(p.texW))) + 1);
    const int v1 = std::min(p.srcH, int(std::ceil((ink.y + ink.h) * float(p.texH))) + 1);
    return {u0, v0, std::max(0, u1 - u0), std::max(0, v1 - v0)};
}

bool SdlRenderer::drawPlacedCopy(const DrawSprite& d) {
    RasterCache::PlacedCopy p;
    if (!rasters_.placed(d, p)) return false;
    PixelRect ink = cutMargins_ ? inkTexels(p) : PixelRect{0, 0, p.srcW, p.srcH};
    // Worth a cut only when it leaves out a good share of the copy.
    if (float(ink.w) * float(ink.h) > 0.9f * float(p.srcW) * float(p.srcH)) ink = {0, 0, p.srcW, p.srcH};
    if (ink.w <= 0 || ink.h <= 0) return true;  // clear all over
    const float kx = p.dst.w / float(p.srcW), ky = p.dst.h / float(p.srcH);
    const SDL_Rect src{ink.x, ink.y, ink.w, ink.h};
    const SDL_FRect dst{p.dst.x + float(ink.x) * kx, p.dst.y + float(ink.y) * ky, float(ink.w) * kx, float(ink.h) * ky};
    copyRaster(*p.raster, d.color, src, dst);
    target_.filled(dst.x, dst.y, dst.w, dst.h);
    return true;
}

void SdlRenderer::copyRaster(const RasterCache::KeptRaster& raster, Color tintColor, const SDL_Rect& src,
                             const SDL_FRect& dst) {
    tint(raster.tex, tintColor);
    const RectF& o = raster.opaque;
    const bool solid = o.x == 0 && o.y == 0 && o.w >= 1 && o.h >= 1 && channel(tintColor.a) == 255;
    if (!solid) {
        SDL_RenderCopyF(target_.sdl, raster.tex, &src, &dst);
        return;
    }
    SDL_SetTextureBlendMode(raster.tex, SDL_BLENDMODE_NONE);
    SDL_RenderCopyF(target_.sdl, raster.tex, &src, &dst);
    SDL_SetTextureBlendMode(raster.tex, SDL_BLENDMODE_BLEND);
}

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
    const Vec2 size = d->piece ? d->whole : d->size;
    if (!(std::fabs(size.x) > 0) || !(std::fabs(size.y) > 0) || !finite(size)) return;
    int rw, rh;
    rasters_.rasterSize(sp, std::fabs(size.x), std::fabs(size.y), rw, rh);
    if (!rasters_.find(RasterCache::Key{sp.uid, rw, rh})) rasters_.covering(sp.uid, rw, rh);
}

bool SdlRenderer::drawShownPart(const DrawSprite& d, float w, float h) {
    if (!wholeCopy(d)) return false;
    int rw, rh;
    rasters_.rasterSize(*d.sprite, w, h, rw, rh);
    if (!rasters_.partServing(d, rw, rh)) return false;
    RasterCache::KeptRaster* t = rasters_.find(RasterCache::Key{d.sprite->uid, rw, rh, true});
    int tw = 0, th = 0;
    SDL_QueryTexture(t->tex, nullptr, nullptr, &tw, &th);
    const Sprite& sp = *d.sprite;
    const float left = d.at.x - sp.pivot.x * w, top = d.at.y - (1.f - sp.pivot.y) * h;
    SDL_Rect src{0, 0, std::min(t->partW, tw), std::min(t->partH, th)};
    SDL_FRect dst{left + t->shown.x * w, top + t->shown.y * h, t->shown.w * w, t->shown.h * h};
    tint(t->tex, d.color);
    SDL_RenderCopyF(target_.sdl, t->tex, &src, &dst);
    target_.filled(dst.x, dst.y, dst.w, dst.h);
    return true;
}

void SdlRenderer::drawPolygon(SDL_Texture* tex, const Vec2* uvIn, int n, const DrawSprite& d, float w, float h,
                              float px, float py) {
    // Two triangles making a rectangle take SDL's software shortcut to a plain
    // copy, which loses a quarter turn of the texture coordinates: a point on
    // an edge makes it three triangles.
    Vec2 uv[8];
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

void SdlRenderer::drawPiece(const DrawSprite& d) {
    const Sprite& sp = *d.sprite;
    if (!finite(d.whole) || d.whole.x <= 0 || d.whole.y <= 0 || d.size.x <= 0 || d.size.y <= 0 || d.color.a <= 0) return;
    SDL_Texture* tex = textureOf(sp, d.whole.x, d.whole.y);
    if (!tex) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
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
    if (size_t(m.firstVertex) + m.vertexCount > list.meshVertices.size() ||
        size_t(m.firstIndex) + m.indexCount > list.meshIndices.size())
        return;
    const MeshVertex* verts = list.meshVertices.data() + m.firstVertex;
    const int* idx = list.meshIndices.data() + m.firstIndex;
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
    SDL_Texture* tex = textureOf(sp, x1 - x0, y1 - y0);
    if (!tex) return;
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

void SdlRenderer::drawSprite(const DrawSprite& d) {
    if (!d.sprite || !finite(d.at) || !finite(d.size) || !std::isfinite(d.angle)) return;
    if (d.piece) return drawPiece(d);
    const Sprite& sp = *d.sprite;
    const float w = std::fabs(d.size.x), h = std::fabs(d.size.y);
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
                float t = 0.5f / std::max(std::fabs(dv.x), std::fabs(dv.y));
                return Vec2{0.5f + dv.x * t, 0.5f + dv.y * t};
            };
            uv[n++] = {0.5f, 0.5f};
            uv[n++] = edge(dir(0));
            for (float corner = 45.f; corner < sweep; corner += 90.f) uv[n++] = edge(dir(corner));
            uv[n++] = edge(dir(sweep));
        } else {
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
    SDL_FPoint center{d.at.x - dst.x, d.at.y - dst.y};
    SDL_RenderCopyExF(target_.sdl, tex, &src, &dst, sdlAngle(d.angle), &center, SDL_RendererFlip(flip));
    target_.filledTurned(dst.x, dst.y, dst.w, dst.h, center.x, center.y, d.angle);
}

// ============================================================================
// [SECTION] Text
// ============================================================================

void SdlRenderer::drawText(const DrawText& t) {
    if (t.text.empty() || !std::isfinite(t.sizePx) || t.sizePx < 0.5f || !finite(t.scale) ||
        !std::isfinite(t.angle))
        return;
    const bool showOutline = t.outlinePx > 0 && t.outline.a > 0;
    if (t.color.a <= 0 && !showOutline) return;
    if (t.scale.x == 0 || t.scale.y == 0) return;
    float k = 1;  // a larger render drawn smaller
    TextCache::TextRender* tt = text_.renderFor(t, showOutline, k);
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
        SDL_FRect dst{c.x + (t.scale.x < 0 ? dx - dw : dx), c.y + (t.scale.y < 0 ? dy - dh : dy), dw, dh};
        tint(tex, col);
        if (flip == 0 && std::fmod(t.angle, 360.f) == 0.f) {
            SDL_RenderCopyF(target_.sdl, tex, nullptr, &dst);
            target_.filled(dst.x, dst.y, dst.w, dst.h);
        } else {
            SDL_FPoint pivot{c.x - dst.x, c.y - dst.y};
            SDL_RenderCopyExF(target_.sdl, tex, nullptr, &dst, sdlAngle(t.angle), &pivot, SDL_RendererFlip(flip));
            target_.filledTurned(dst.x, dst.y, dst.w, dst.h, pivot.x, pivot.y, t.angle);
        }
    };
    if (tt->outline) {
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
    const int ring = int(v.size()) - 1;
    idx.reserve(size_t(ring) * 3);
    for (int i = 0; i < ring; ++i) {
        idx.push_back(0);
        idx.push_back(1 + i);
        idx.push_back(1 + (i + 1) % ring);
    }
    SDL_RenderGeometry(target_.sdl, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
    target_.filledTriangles(v.data(), idx.data(), int(idx.size()));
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
    img.version = target_.stats.frames;
    return img;
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
    auto img = readPixels();
    if (!img) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img->rgba.data(), img->width, img->height, 32,
                                                        img->width * 4, SDL_PIXELFORMAT_RGBA32);
    bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) logError("screenshot: " + path + " could not be written: " + IMG_GetError());
    if (s) SDL_FreeSurface(s);
    return ok;
}

}  // namespace eng
