// RasterCache: raster sizes, lookups of kept rasters (whole, larger, or the
// part the screen shows), rasterising on this thread when nothing serves, the
// budget.
#include "backend/sdl/RasterCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "backend/sdl/OpaqueCells.h"
#include "backend/sdl/SvgRaster.h"
#include "core/Log.h"

namespace eng {

// Turns a drawn size into a raster size, looks for a kept texture that serves it, and otherwise
// rasterises the SVG, uploads it and keeps it. The list lru_ owns the rasters, index_ finds them
// by key and sizes_ holds the whole sizes of each uid; keep() and evict() change these together
// with the byte count in the stats. Lookups that mark a raster used move it to the front and stamp
// the frame, and trim() works from the back by that order and stamp. A raster pointer handed out
// holds only until that raster is evicted.
RasterCache::KeptRaster::~KeptRaster() {
    if (tex) SDL_DestroyTexture(tex);
}

size_t RasterCache::KeyHash::operator()(const Key& k) const {
    // The part flag takes the lowest bit, so a part and a whole raster of the same size get
    // different inputs. The cast of h through uint32_t keeps its bits out of the upper half, where
    // w sits.
    return std::hash<uint64_t>()((k.uid * 2 + (k.part ? 1 : 0)) * 0x9E3779B97F4A7C15ull ^
                                 (uint64_t(uint32_t(k.w)) << 32 | uint32_t(k.h)));
}

// ---------------------------------------------------------------- sizes

int RasterCache::rasterStep(float px) {
    // Written as a negation so that NaN gives 0 too, like zero and negative sizes.
    if (!(px > 0)) return 0;
    // Clamped before the conversion, so a huge size still fits an int. The small subtraction keeps
    // float noise from adding a pixel: 100.0004 stays 100.
    int n = int(std::ceil(std::min(px, float(kMaxRaster)) - 1e-3f));
    n = std::max(n, 1);
    int pow2 = 1;
    while (pow2 * 2 <= n) pow2 *= 2;
    // For 300 px, pow2 is 256 and the step 16, which gives 304. Up to 255 px the step is 8, so 5
    // px becomes 8.
    int step = std::max(8, pow2 / 16);
    return std::min((n + step - 1) / step * step, kMaxRaster);
}

void RasterCache::rasterSize(const Sprite& sp, float w, float h, int& rw, int& rh) {
    // Flat art gets the same key at every drawn size, so one tiny raster serves them all.
    if (flat(sp)) {
        rw = std::max(1, int(std::ceil(sp.widthPx - 0.01f)));
        rh = std::max(1, int(std::ceil(sp.heightPx - 0.01f)));
        return;
    }
    uniformRasterSize(sp, w, h, rw, rh);
}

bool RasterCache::rasterSizeAhead(const Sprite& sp, float w, float h, int& rw, int& rh) {
    // One side above the limit is enough to rule flat() out, so the size matches rasterSize()
    // without rasterising anything. On false, rw and rh are left unset.
    if (sp.widthPx <= kFlatArtPx && sp.heightPx <= kFlatArtPx) return false;  // may be flat: tested when drawn
    uniformRasterSize(sp, w, h, rw, rh);
    return true;
}

void RasterCache::uniformRasterSize(const Sprite& sp, float w, float h, int& rw, int& rh) {
    // One uniform scale for the art (SDL_image keeps the aspect): the larger of
    // the two drawn factors, so neither axis is drawn upscaled.
    if (sp.widthPx > 0 && sp.heightPx > 0) {
        // Art of 100 x 50 drawn at 300 x 100 has factors 3 and 2, so k is 3. The longer side steps
        // from 300 to 304, kq becomes 3.04 and the raster is 304 x 152.
        float k = std::max(w / sp.widthPx, h / sp.heightPx);
        float big = std::max(sp.widthPx, sp.heightPx);
        float kq = float(rasterStep(big * k)) / big;
        rw = std::clamp(int(std::ceil(sp.widthPx * kq - 0.01f)), 1, kMaxRaster);
        rh = std::clamp(int(std::ceil(sp.heightPx * kq - 0.01f)), 1, kMaxRaster);
    } else {
        // Without a size of its own the art has no proportions to keep, so each side is stepped by
        // itself.
        rw = std::max(1, rasterStep(w));
        rh = std::max(1, rasterStep(h));
    }
}

bool RasterCache::flat(const Sprite& sp) {
    if (!(sp.widthPx > 0 && sp.heightPx > 0 && sp.widthPx <= kFlatArtPx && sp.heightPx <= kFlatArtPx)) return false;
    // The entry goes in before the test, so a failed rasterisation also stays recorded as not flat
    // and is not tried again here.
    auto [it, fresh] = flat_.emplace(sp.uid, Flat{});
    if (!fresh) return it->second.one;
    SDL_Surface* s = rasteriseSvg(*sp.svg, std::max(1, int(std::ceil(sp.widthPx - 0.01f))),
                                  std::max(1, int(std::ceil(sp.heightPx - 0.01f))));
    if (!s) return false;  // drawing it says so
    bool one = s->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(s);
    const Uint32 first = one ? *static_cast<const Uint32*>(s->pixels) : 0;
    for (int y = 0; one && y < s->h; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + size_t(y) * s->pitch);
        // Rows are reached by pitch and compared over s->w pixels only, so padding at a row's end
        // does not count.
        one = std::all_of(row, row + s->w, [first](Uint32 p) { return p == first; });
    }
    if (one) {
        Uint8 r = 0, g = 0, b = 0, a = 0;
        SDL_GetRGBA(first, s->format, &r, &g, &b, &a);
        it->second.color = {float(r) / 255.f, float(g) / 255.f, float(b) / 255.f, float(a) / 255.f};
    }
    SDL_FreeSurface(s);
    return it->second.one = one;
}

bool RasterCache::flatColor(const Sprite& sp, Color& out) {
    if (!sp.svg || !flat(sp)) return false;
    // The entry exists by now: flat() returns true only from one it has stored.
    out = flat_[sp.uid].color;
    return true;
}

bool RasterCache::shownPart(const DrawSprite& d, float sw, float sh, RectF& out) {
    const Sprite& sp = *d.sprite;
    const float w = std::fabs(d.size.x), h = std::fabs(d.size.y);
    // pivot.y counts from the picture's lower edge: at 0, d.at.y lies at top + h.
    const float left = d.at.x - sp.pivot.x * w, top = d.at.y - (1.f - sp.pivot.y) * h;
    constexpr float margin = 2;  // screen pixels: the filtered edge stays off screen
    // A picture 1000 wide with its left at -250 on a screen of 500 shows from (-2 + 250) / 1000 =
    // 0.248 to (502 + 250) / 1000 = 0.752.
    const float x0 = std::clamp((-margin - left) / w, 0.f, 1.f), x1 = std::clamp((sw + margin - left) / w, 0.f, 1.f);
    const float y0 = std::clamp((-margin - top) / h, 0.f, 1.f), y1 = std::clamp((sh + margin - top) / h, 0.f, 1.f);
    out = {x0, y0, x1 - x0, y1 - y0};
    return x1 > x0 && y1 > y0;
}

// ---------------------------------------------------------------- lookups

void RasterCache::markUsed(Lru::iterator it) {
    // Splicing relinks the node in place, so the iterators in index_ stay valid.
    lru_.splice(lru_.begin(), lru_, it);
    it->second->lastFrame = target_.frame;
}

RasterCache::KeptRaster* RasterCache::find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    markUsed(it->second);
    return it->second->second.get();
}

RasterCache::KeptRaster* RasterCache::peek(const Key& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : it->second->second.get();
}

RasterCache::KeptRaster* RasterCache::covering(uint64_t uid, int rw, int rh) {
    auto sizes = sizes_.find(uid);
    if (sizes == sizes_.end()) return nullptr;
    const std::pair<int, int>* best = nullptr;
    // Both sides must be large enough, and the smallest area wins. Parts are not listed in sizes_,
    // so only whole rasters are considered.
    for (const auto& wh : sizes->second)
        if (wh.first >= rw && wh.second >= rh && (!best || wh.first * wh.second < best->first * best->second))
            best = &wh;
    if (!best) return nullptr;
    return find(Key{uid, best->first, best->second});
}

RasterCache::KeptRaster* RasterCache::partServing(const DrawSprite& d, int rw, int rh) {
    // Peeked, so a part that turns out not to serve is not marked used and can age out.
    KeptRaster* t = peek(Key{d.sprite->uid, rw, rh, true});
    if (!t) return nullptr;
    RectF seen;
    // When nothing of the picture is on the screen, the part serves without this test. The
    // tolerance absorbs float rounding between the fractions stored and those worked out now.
    if (shownPart(d, float(target_.listW), float(target_.listH), seen)) {
        constexpr float eps = 1e-4f;
        if (seen.x < t->shown.x - eps || seen.y < t->shown.y - eps || seen.x + seen.w > t->shown.x + t->shown.w + eps ||
            seen.y + seen.h > t->shown.y + t->shown.h + eps)
            return nullptr;
    }
    return t;
}

bool RasterCache::placed(const DrawSprite& d, PlacedCopy& out) {
    if (!d.sprite || !d.sprite->svg || d.sprite->pixels || !wholeCopy(d) || !finite(d.at) || !finite(d.size) ||
        failed(d.sprite->uid))
        return false;
    const Sprite& sp = *d.sprite;
    const float w = d.size.x, h = d.size.y;
    int rw, rh;
    rasterSize(sp, w, h, rw, rh);
    const float left = d.at.x - sp.pivot.x * w, top = d.at.y - (1.f - sp.pivot.y) * h;
    // The texture a plain copy draws: the part kept for the screen, the
    // raster of this size, or a larger one.
    KeptRaster* t = nullptr;
    // The part goes first, then the exact size, then a larger raster. partServing() only peeks, so
    // find() follows to mark the part used.
    if (partServing(d, rw, rh)) {
        t = find(Key{sp.uid, rw, rh, true});
        // A part covers only its share of the picture: with left -250, w 1000 and shown from 0.248
        // for 0.504, it lands at -2 and is 504 wide.
        out.dst = {left + t->shown.x * w, top + t->shown.y * h, t->shown.w * w, t->shown.h * h};
    } else if ((t = find(Key{sp.uid, rw, rh}))) {
        out.dst = {left, top, w, h};
    } else if ((t = covering(sp.uid, rw, rh))) {
        out.dst = {left, top, w, h};
    } else {
        return false;
    }
    SDL_QueryTexture(t->tex, nullptr, nullptr, &out.texW, &out.texH);
    out.raster = t;
    // A part may fill only a corner of its texture; whole rasters have partW 0 and use all of it.
    out.srcW = t->partW > 0 ? std::min(t->partW, out.texW) : out.texW;
    out.srcH = t->partH > 0 ? std::min(t->partH, out.texH) : out.texH;
    return out.srcW > 0 && out.srcH > 0 && out.dst.w > 0 && out.dst.h > 0;
}

SDL_Texture* RasterCache::textureFor(const Sprite& sp, float w, float h) {
    int rw, rh;
    rasterSize(sp, w, h, rw, rh);
    Key key{sp.uid, rw, rh};
    if (KeptRaster* t = find(key)) return t->tex;
    // A larger raster of the same art serves (a scale tween, art made ahead).
    if (KeptRaster* t = covering(sp.uid, rw, rh)) return t->tex;
    // Tested after the lookups, so a raster already kept still serves art that is marked failed.
    if (failed(sp.uid)) return nullptr;

    SDL_Surface* surf = rasteriseSvg(*sp.svg, rw, rh);
    SDL_Texture* tex = surf ? SDL_CreateTextureFromSurface(target_.sdl, surf) : nullptr;
    OpaqueCells cells;
    // The cells are read while the surface still exists, and all rows come in one call, so they
    // count as fully seen.
    if (tex) cells.add(surf, 0, surf->w, surf->h);
    if (surf) SDL_FreeSurface(surf);
    if (!tex) {
        // Marked whether the raster or the texture failed, so later calls return null without
        // trying or logging again.
        markFailed(sp.uid);
        logError("sprite " + sp.name + ": SVG could not be drawn: " + IMG_GetError());
        return nullptr;
    }
    // Rasters too small for OpaqueCells give no ink box, and then the whole texture counts as
    // inked.
    keep(key, tex, {0, 0, 1, 1}, 0, 0, cells.largest(), cells.inkedBox().value_or(RectF{0, 0, 1, 1}));
    newest().inkParts = cells.inkedParts(kMaxInkParts);
    return tex;
}

// ---------------------------------------------------------------- keeping and letting go

void RasterCache::keep(const Key& key, SDL_Texture* tex, RectF shown, int partW, int partH, RectF opaque,
                       RectF inked) {
    // Must come before the insertion: otherwise the old node would stay in the list with its bytes
    // counted but no key leading to it.
    if (auto same = index_.find(key); same != index_.end()) evict(same->second);  // the newer raster replaces it
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    nameTexture(tex, "art");
    target_.drawOnceUnseen(tex);
    ++target_.stats.svgRasterisations;
    auto entry = std::make_unique<KeptRaster>();
    entry->tex = tex;
    // A part's key holds the whole picture's size, so its bytes come from partW and partH. A whole
    // raster of 304 x 152 counts 184832 bytes.
    entry->bytes = key.part ? size_t(partW) * size_t(partH) * 4 : size_t(key.w) * size_t(key.h) * 4;
    entry->lastFrame = target_.frame;
    entry->shown = shown;
    entry->partW = partW;
    entry->partH = partH;
    entry->opaque = opaque;
    entry->inked = inked;
    target_.stats.svgCacheBytes += entry->bytes;
    lru_.emplace_front(key, std::move(entry));
    index_[key] = lru_.begin();
    if (!key.part) sizes_[key.uid].emplace_back(key.w, key.h);
}

void RasterCache::moveToFront(const Key& key) {
    // Changes the order only: lastFrame stays, so this alone does not make trim() treat the raster
    // as used this frame.
    if (auto it = index_.find(key); it != index_.end()) lru_.splice(lru_.begin(), lru_, it->second);
}

void RasterCache::evict(Lru::iterator it) {
    // Copied, because erasing the list node destroys the key that sizes_ still needs below.
    const Key key = it->first;
    target_.stats.svgCacheBytes -= it->second->bytes;
    index_.erase(key);
    lru_.erase(it);
    if (key.part) return;
    auto sizes = sizes_.find(key.uid);
    if (sizes == sizes_.end()) return;
    std::erase(sizes->second, std::make_pair(key.w, key.h));
    if (sizes->second.empty()) sizes_.erase(sizes);
}

void RasterCache::dropFrameOnly() {
    // The flag spares walking the list when no raster was made for a single frame.
    if (!frameOnly_) return;
    frameOnly_ = false;
    for (auto it = lru_.begin(); it != lru_.end();) {
        auto next = std::next(it);
        if (it->second->frameOnly) evict(it);
        it = next;
    }
}

void RasterCache::dropAllBut(const std::unordered_set<uint64_t>& uids) {
    for (auto it = lru_.begin(); it != lru_.end();) {
        auto next = std::next(it);
        // Cleared on the survivors too, so they fall under the budget again unless they are marked
        // anew.
        it->second->forScene = false;
        if (!uids.count(it->first.uid)) evict(it);
        it = next;
    }
}

size_t RasterCache::budget() const {
    if (budgetBytes_ > 0) return budgetBytes_;
    // At 1920 x 1080 a screen is 8294400 bytes and the budget twice that. The lower bounds keep a
    // tiny or unknown output from shrinking it to almost nothing.
    const size_t screen = size_t(std::max(target_.outW, 640)) * size_t(std::max(target_.outH, 360)) * 4;
    return screen * kArtScreens;
}

void RasterCache::trim() {
    // Rasters used this frame stay even over budget: letting them go would
    // rasterise again every frame. So does the art made ahead for the scene
    // (a layer that fades in later would be rasterised again at its first
    // draw): the budget holds what is kept besides (what the scenes before
    // drew, sizes made while drawing).
    const size_t room = budget();
    size_t scene = 0;
    for (const auto& [key, kept] : lru_)
        if (kept->forScene) scene += kept->bytes;
    // The scene's bytes are part of the total, and only other rasters are evicted, so the unsigned
    // difference cannot wrap.
    for (auto it = lru_.end(); target_.stats.svgCacheBytes - scene > room && it != lru_.begin();) {
        auto older = std::prev(it);
        if (older->second->lastFrame == target_.frame) break;
        // Stepping `it` back passes over a scene raster. After an eviction `it` stays put, as
        // erasing a list node leaves other iterators valid.
        if (older->second->forScene) it = older;
        else evict(older);
    }
}

size_t RasterCache::aheadBytes() const {
    size_t bytes = 0;
    for (const auto& [key, kept] : lru_)
        if (kept->forScene) bytes += kept->bytes;
    return bytes;
}

void RasterCache::clear() {
    index_.clear();
    // Destroying the entries frees their textures. What is known of the art itself, failed_ and
    // flat_, is kept.
    lru_.clear();
    sizes_.clear();
    // Set by hand, since evict(), which subtracts the bytes, is not used here.
    target_.stats.svgCacheBytes = 0;
}

}  // namespace eng
