// RasterMaker: which raster each picture of a list asks for, ordering them
// from the workers, writing their bands into textures as they come.
#include "backend/sdl/RasterMaker.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <unordered_set>

#include "core/Log.h"

namespace eng {

RasterWorkers& RasterMaker::workers() {
    if (!workers_) {
        const size_t cores = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
        workers_ = std::make_unique<RasterWorkers>(where_ == RasterThreads::DrawingThread ? 0 : threads_ > 0 ? threads_ : cores);
    }
    return *workers_;
}

namespace {

bool covers(const RectF& outer, const RectF& inner) {
    constexpr float eps = 1e-4f;
    return inner.x >= outer.x - eps && inner.y >= outer.y - eps && inner.x + inner.w <= outer.x + outer.w + eps &&
           inner.y + inner.h <= outer.y + outer.h + eps;
}

}  // namespace

void RasterMaker::requestsFor(const std::vector<DrawSprite>& art, std::vector<RasterRequest>& out) {
    out.clear();
    // Only the part the screen shows of a picture larger than the screen that
    // stands where every entry of it places it, each axis overhanging the
    // screen on both sides or not at all (one half in, sliding in, is whole).
    const float sw = float(target_.outW), sh = float(target_.outH);
    auto partOnly = [&](const DrawSprite& d, RectF& shown) {
        const Sprite& sp = *d.sprite;
        if (!d.placed || !wholeCopy(d) || !(sp.widthPx > 0) || !(sp.heightPx > 0)) return false;
        const float left = d.at.x - sp.pivot.x * d.size.x, top = d.at.y - (1.f - sp.pivot.y) * d.size.y;
        auto axis = [](float lo, float hi, float screen) { return (lo <= 0 && hi >= screen) || (lo >= 0 && hi <= screen); };
        return axis(left, left + d.size.x, sw) && axis(top, top + d.size.y, sh) && RasterCache::shownPart(d, sw, sh, shown);
    };
    for (const DrawSprite& d : art) {
        if (!d.sprite || !d.sprite->svg || rasters_.failed(d.sprite->uid)) continue;
        int rw, rh;
        const Vec2 size = d.piece ? d.whole : d.size;
        rasters_.rasterSize(*d.sprite, std::fabs(size.x), std::fabs(size.y), rw, rh);
        RasterRequest j{d.sprite, rw, rh};
        j.part = partOnly(d, j.shown);
        auto same = std::find_if(out.begin(), out.end(), [&](const RasterRequest& o) { return o.sprite->uid == d.sprite->uid; });
        if (same == out.end()) {
            out.push_back(j);
        } else if (same->w == rw && same->h == rh && same->part && j.part) {  // placed twice alike: both parts
            const float x1 = std::max(same->shown.x + same->shown.w, j.shown.x + j.shown.w);
            const float y1 = std::max(same->shown.y + same->shown.h, j.shown.y + j.shown.h);
            same->shown = {std::min(same->shown.x, j.shown.x), std::min(same->shown.y, j.shown.y), 0, 0};
            same->shown.w = x1 - same->shown.x;
            same->shown.h = y1 - same->shown.y;
        } else {
            if (rw * rh > same->w * same->h) *same = j;
            same->part = false;
        }
    }
    // A part on whole pixels of the whole raster, a few more on each side (a
    // picture that moves a pixel still fits), when it saves enough.
    for (RasterRequest& j : out) {
        if (!j.part) continue;
        const Sprite& sp = *j.sprite;
        const float scale = std::min(float(j.w) / sp.widthPx, float(j.h) / sp.heightPx);  // as SDL_image fits it
        const int tw = int(std::ceil(sp.widthPx * scale)), th = int(std::ceil(sp.heightPx * scale));
        constexpr int grid = 8;
        const int x0 = std::max(0, int(std::floor(j.shown.x * float(tw))) / grid * grid);
        const int y0 = std::max(0, int(std::floor(j.shown.y * float(th))) / grid * grid);
        const int x1 = std::min(tw, (int(std::ceil((j.shown.x + j.shown.w) * float(tw))) + grid - 1) / grid * grid);
        const int y1 = std::min(th, (int(std::ceil((j.shown.y + j.shown.h) * float(th))) + grid - 1) / grid * grid);
        j.pixels = {x0, y0, x1 - x0, y1 - y0};
        j.part = x1 > x0 && y1 > y0 && float(x1 - x0) * float(y1 - y0) <= (1.f - kPartSaving) * float(tw) * float(th);
        if (j.part) j.shown = {float(x0) / float(tw), float(y0) / float(th), float(x1 - x0) / float(tw), float(y1 - y0) / float(th)};
    }
    // Alike sizes side by side: no thread waits long on one big picture.
    auto made = [](const RasterRequest& j) { return j.part ? j.pixels.w * j.pixels.h : j.w * j.h; };
    std::stable_sort(out.begin(), out.end(), [&](const RasterRequest& x, const RasterRequest& y) { return made(x) > made(y); });
}

RasterMaker::RasterInProgress RasterMaker::order(const RasterRequest& j, bool urgent, bool forScene) {
    RasterInProgress c{RasterCache::Key{j.sprite->uid, j.w, j.h}, j.sprite->name,
             workers().add(j.sprite->svg, j.w, j.h, urgent, j.part ? j.pixels : PixelRect{}), forScene};
    if (RasterWorkers::makesPart(c.ticket)) {
        c.key.part = true;
        c.shown = j.shown;
        c.partW = j.pixels.w;
        c.partH = j.pixels.h;
    }
    return c;
}

bool RasterMaker::serves(const RasterInProgress& c, const RasterRequest& j) {
    if (c.key.uid != j.sprite->uid) return false;
    if (!c.key.part) return c.key.w >= j.w && c.key.h >= j.h;
    return j.part && c.key.w == j.w && c.key.h == j.h && covers(c.shown, j.shown);
}

RasterCache::KeptRaster* RasterMaker::keptPart(const RasterRequest& j) {
    if (!j.part) return nullptr;
    RasterCache::KeptRaster* t = rasters_.peek(RasterCache::Key{j.sprite->uid, j.w, j.h, true});
    return t && covers(t->shown, j.shown) ? t : nullptr;
}

RasterCache::KeptRaster* RasterMaker::keptFor(const RasterRequest& j) {
    RasterCache::KeptRaster* t = keptPart(j);
    return t ? t : rasters_.covering(j.sprite->uid, j.w, j.h);
}

void RasterMaker::TextureDestroyer::operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }

bool RasterMaker::uploadBands(RasterInProgress& c, size_t& pixels) {
    bands_.clear();
    bool failed = false;
    const bool done = workers().takeBands(c.ticket, bands_, failed);
    int w = 0, h = 0;
    const bool inBands = RasterWorkers::inBands(c.ticket, w, h);
    for (const RasterWorkers::Band& b : bands_) {
        if (!failed && !c.broken) {
            pixels += size_t(b.surface->w) * size_t(b.surface->h);
            if (inBands) c.opaque.add(b.surface, b.row, w, h);
            else c.opaque.add(b.surface, 0, b.surface->w, b.surface->h);
            if (!inBands) {
                c.tex.reset(SDL_CreateTextureFromSurface(target_.sdl, b.surface));  // the picture itself
            } else {
                // Its rows written into the texture, which holds no other copy of them.
                if (!c.tex) c.tex.reset(SDL_CreateTexture(target_.sdl, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h));
                const SDL_Rect rows{0, b.row, w, std::min(b.surface->h, h - b.row)};
                if (c.tex && SDL_UpdateTexture(c.tex.get(), &rows, b.surface->pixels, b.surface->pitch) != 0)
                    c.tex.reset();
            }
            c.broken = !c.tex;
        }
        SDL_FreeSurface(b.surface);
    }
    if (!done) return false;
    if (failed || c.broken || !c.tex) {
        c.tex.reset();
        if (rasters_.markFailed(c.key.uid)) logError("sprite " + c.name + ": SVG could not be drawn");
        return true;
    }
    rasters_.keep(c.key, c.tex.release(), c.shown, c.partW, c.partH, c.opaque.largest(),
                  c.opaque.inkedBox().value_or(RectF{0, 0, 1, 1}));
    rasters_.newest().forScene = c.forScene;
    rasters_.newest().inkParts = c.opaque.inkedParts(RasterCache::kMaxInkParts);
    return true;
}

void RasterMaker::makeNow(const std::vector<RasterRequest>& art, bool forScene) {
    std::vector<RasterInProgress> made;
    std::vector<RasterWorkers::Ticket> tickets;
    for (const RasterRequest& j : art) {
        RasterCache::KeptRaster* t = keptFor(j);
        if (t) {
            if (forScene) t->forScene = true;
            continue;
        }
        // On its way in the background at a size as large: hurried, not made twice.
        auto coming = std::find_if(inProgress_.begin(), inProgress_.end(), [&](const RasterInProgress& c) { return serves(c, j); });
        if (coming != inProgress_.end()) {
            made.push_back(std::move(*coming));
            inProgress_.erase(coming);
            made.back().forScene = made.back().forScene || forScene;
        } else {
            made.push_back(order(j, true, forScene));
        }
        tickets.push_back(made.back().ticket);
    }
    // Each band uploaded as soon as it is made, while the rest are still being made.
    size_t pixels = 0;
    while (RasterWorkers::Ticket t = tickets.empty() ? nullptr : workers().next(tickets)) {
        auto c = std::find_if(made.begin(), made.end(), [&](const RasterInProgress& m) { return m.ticket == t; });
        if (uploadBands(*c, pixels)) std::erase(tickets, t);
    }
    // The new rasters take their places in the cache in the list's order,
    // however the threads finished.
    for (auto c = made.rbegin(); c != made.rend(); ++c)
        rasters_.moveToFront(c->key);
}

void RasterMaker::dropAllBut(const std::vector<RasterRequest>& wanted) {
    // Kept: what the list names (objects kept across loads name theirs, the
    // overlay's art is in it); not what the last frame drew behind the
    // closed curtain (the scene before). What the scenes before were still
    // making ahead is not made.
    std::unordered_set<uint64_t> named;
    for (const RasterRequest& j : wanted) named.insert(j.sprite->uid);
    rasters_.dropAllBut(named);
    std::erase_if(inProgress_, [&](const RasterInProgress& c) {
        if (named.count(c.key.uid)) return false;
        workers().cancel(c.ticket);
        return true;
    });
    target_.letGoOfDropped();
}

void RasterMaker::prepare(const std::vector<DrawSprite>& art, bool dropOthers) {
    rasters_.dropFrameOnly();
    std::vector<RasterRequest> wanted;
    requestsFor(art, wanted);
    if (dropOthers) dropAllBut(wanted);
    makeNow(wanted, true);
    SDL_RenderFlush(target_.sdl);  // the new textures' first draws, while the curtain is closed
}

void RasterMaker::prepareForScene(const std::vector<DrawSprite>& art) {
    rasters_.dropFrameOnly();
    std::vector<RasterRequest> wanted;
    requestsFor(art, wanted);
    dropAllBut(wanted);
    for (const RasterRequest& j : wanted) {
        if (RasterCache::KeptRaster* t = keptFor(j)) {
            t->forScene = true;
            continue;
        }
        auto coming = std::find_if(inProgress_.begin(), inProgress_.end(), [&](const RasterInProgress& c) { return serves(c, j); });
        if (coming != inProgress_.end()) coming->forScene = true;
        else inProgress_.push_back(order(j, false, true));
    }
}

bool RasterMaker::makeAhead(double ms) {
    if (inProgress_.empty()) return false;
    workers().makeFor(ms);
    uploadMade(size_t(-1));
    return !inProgress_.empty();
}

void RasterMaker::prepareInBackground(const std::vector<DrawSprite>& art) {
    rasters_.dropFrameOnly();
    std::vector<RasterRequest> wanted;
    requestsFor(art, wanted);
    for (const RasterRequest& j : wanted) {
        RasterCache::KeptRaster* t = keptFor(j);
        if (t) {
            t->forScene = true;
            continue;
        }
        if (std::any_of(inProgress_.begin(), inProgress_.end(), [&](const RasterInProgress& c) { return serves(c, j); })) continue;
        inProgress_.push_back(order(j, false, true));
    }
}

void RasterMaker::adopt(std::unique_ptr<RasterWorkers> workers, std::vector<StartedRaster> pictures) {
    if (!workers) return;
    if (!workers_) workers_ = std::move(workers);
    for (StartedRaster& p : pictures) inProgress_.push_back({RasterCache::Key{p.uid, p.w, p.h}, std::move(p.name), std::move(p.ticket)});
}

void RasterMaker::uploadMade(size_t pixels) {
    // In the order they were asked for; at least one band a frame while any is made.
    size_t spent = 0;
    for (auto it = inProgress_.begin(); it != inProgress_.end() && spent < pixels;) {
        if (!workers().ready(it->ticket)) {
            ++it;
            continue;
        }
        if (uploadBands(*it, spent)) it = inProgress_.erase(it);
        else ++it;
    }
}

bool RasterMaker::lacksRaster(const DrawSprite& d) {
    // Only what drawSprite would draw: a picture faded out or of no size waits.
    if (!d.sprite || !d.sprite->svg || d.color.a <= 0) return false;
    const Vec2 size = d.piece ? d.whole : d.size;
    if (!(std::fabs(size.x) > 0) || !(std::fabs(size.y) > 0) || !std::isfinite(size.x) || !std::isfinite(size.y))
        return false;
    if (d.fill != FillMethod::None && !(d.fillAmount > 0)) return false;
    int rw, rh;
    rasters_.rasterSize(*d.sprite, std::fabs(size.x), std::fabs(size.y), rw, rh);
    if (rasters_.has(RasterCache::Key{d.sprite->uid, rw, rh}) || rasters_.failed(d.sprite->uid)) return false;
    if (rasters_.covering(d.sprite->uid, rw, rh)) return false;    // a larger raster serves
    if (wholeCopy(d) && rasters_.partServing(d, rw, rh)) return false;  // a part holds what it shows
    return true;
}

void RasterMaker::makeDrawnArt() {
    if (drawnArt_.empty()) return;
    for (DrawSprite& d : drawnArt_) d.placed = wholeCopy(d);  // drawn where it stands
    requestsFor(drawnArt_, missing_);
    std::erase_if(missing_, [this](const RasterRequest& j) { return rasters_.covering(j.sprite->uid, j.w, j.h) != nullptr; });
    makeNow(missing_, false);
}

void RasterMaker::makeMissing(const DrawList& list) {
    drawnArt_.clear();
    for (const DrawItem& item : list.items)
        if (const auto* d = std::get_if<DrawSprite>(&item); d && lacksRaster(*d)) drawnArt_.push_back(*d);
    makeDrawnArt();
}

bool RasterMaker::makeWhereShown(const DrawList& list, size_t i, const HiddenArt& hidden) {
    const DrawSprite& d = std::get<DrawSprite>(list.items[i]);
    const Sprite& sp = *d.sprite;
    int rw, rh, tw, th;
    rasters_.rasterSize(sp, std::fabs(d.size.x), d.size.y, rw, rh);
    const SvgBands bands = SvgBands::of(*sp.svg);
    if (!bands.splittable) return false;
    bands.fitted(rw, rh, tw, th);
    if (tw <= 0 || th <= 0 || tw > RasterCache::kMaxRaster || th > RasterCache::kMaxRaster) return false;
    // What shows of every copy drawn from this raster (plain, or mirrored
    // left to right), in the raster's pixels, a few more each way (filtering
    // reads beyond an edge): the rectangles the art above leaves, or what of
    // it the screen shows.
    constexpr int margin = 2;
    std::vector<PixelRect> parts;
    for (size_t k = 0; k < list.items.size(); ++k) {
        if (hidden.of(k).kind == HiddenArt::ItemShows::Hidden) continue;
        if (const auto* m = std::get_if<DrawMesh>(&list.items[k]); m && m->texture && m->texture->uid == sp.uid) return false;
        const auto* c = std::get_if<DrawSprite>(&list.items[k]);
        if (!c || !c->sprite || c->sprite->uid != sp.uid) continue;
        const bool mirrored = c->size.x < 0;
        DrawSprite plain = *c;
        plain.size.x = std::fabs(c->size.x);
        int cw, ch;
        rasters_.rasterSize(sp, plain.size.x, plain.size.y, cw, ch);
        if (!wholeCopy(plain) || cw != rw || ch != rh || !finite(c->at)) return false;
        const float w = plain.size.x, h = plain.size.y;
        const float px = sp.pivot.x * w, top = c->at.y - (1.f - sp.pivot.y) * h;
        const float left = c->at.x - (mirrored ? w - px : px);
        const float kx = float(tw) / w, ky = float(th) / h;
        size_t n = 0;
        const RectF* seen = hidden.seen(k, n);
        const RectF screen{std::max(left, 0.f), std::max(top, 0.f),
                           std::min(left + w, float(target_.listW)) - std::max(left, 0.f),
                           std::min(top + h, float(target_.listH)) - std::max(top, 0.f)};
        if (!seen) {
            seen = &screen;
            n = 1;
        }
        for (size_t j = 0; j < n; ++j) {
            const RectF& r = seen[j];
            const float a = mirrored ? left + w - (r.x + r.w) : r.x - left, b = a + r.w;  // across the picture
            const int x0 = std::clamp(int(std::floor(a * kx)) - margin, 0, tw);
            const int x1 = std::clamp(int(std::ceil(b * kx)) + margin, 0, tw);
            const int y0 = std::clamp(int(std::floor((r.y - top) * ky)) - margin, 0, th);
            const int y1 = std::clamp(int(std::ceil((r.y + r.h - top) * ky)) + margin, 0, th);
            if (x1 <= x0 || y1 <= y0) continue;
            const PixelRect p{x0, y0, x1 - x0, y1 - y0};
            auto within = [](const PixelRect& in, const PixelRect& out) {
                return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w && in.y + in.h <= out.y + out.h;
            };
            if (std::any_of(parts.begin(), parts.end(), [&](const PixelRect& q) { return within(p, q); })) continue;
            std::erase_if(parts, [&](const PixelRect& q) { return within(q, p); });
            parts.push_back(p);
        }
    }
    long pixels = 0;
    for (const PixelRect& p : parts) pixels += long(p.w) * long(p.h);
    if (parts.empty() || float(pixels) > (1.f - kPartSaving) * float(tw) * float(th)) return false;
    std::vector<RasterWorkers::Ticket> tickets;
    for (const PixelRect& p : parts) {
        tickets.push_back(workers().add(sp.svg, rw, rh, true, p));
        if (!RasterWorkers::makesPart(tickets.back())) {
            for (const auto& t : tickets) workers().cancel(t);
            return false;
        }
    }
    // The texture of the whole raster, written only where the pieces are;
    // the largest opaque rectangle of a piece hides what lies under it.
    std::unique_ptr<SDL_Texture, TextureDestroyer> tex(
        SDL_CreateTexture(target_.sdl, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, tw, th));
    bool broken = !tex;
    std::vector<OpaqueCells> opaque(parts.size());
    std::vector<RasterWorkers::Ticket> waiting = tickets;
    while (RasterWorkers::Ticket t = waiting.empty() ? nullptr : workers().next(waiting)) {
        const size_t k = size_t(std::find(tickets.begin(), tickets.end(), t) - tickets.begin());
        const PixelRect& p = parts[k];
        bands_.clear();
        bool failed = false;
        const bool done = workers().takeBands(t, bands_, failed);
        for (const RasterWorkers::Band& b : bands_) {
            const SDL_Rect rows{p.x, p.y + b.row, p.w, std::min(b.surface->h, p.h - b.row)};
            if (!failed && !broken) {
                opaque[k].add(b.surface, b.row, p.w, p.h);
                broken = SDL_UpdateTexture(tex.get(), &rows, b.surface->pixels, b.surface->pitch) != 0;
            }
            SDL_FreeSurface(b.surface);
        }
        broken = broken || failed;
        if (done) std::erase(waiting, t);
    }
    if (broken) return false;  // made whole instead, which tells what failed
    RectF solid;
    for (size_t k = 0; k < parts.size(); ++k) {
        const RectF o = opaque[k].largest();
        const PixelRect& p = parts[k];
        const RectF in{(float(p.x) + o.x * float(p.w)) / float(tw), (float(p.y) + o.y * float(p.h)) / float(th),
                       o.w * float(p.w) / float(tw), o.h * float(p.h) / float(th)};
        if (o.w > 0 && in.w * in.h > solid.w * solid.h) solid = in;
    }
    rasters_.keep(RasterCache::Key{sp.uid, rw, rh}, tex.release(), {0, 0, 1, 1}, 0, 0, solid);
    rasters_.newestForThisFrameOnly();
    return true;
}

bool RasterMaker::makeTopMissing(const DrawList& list, const HiddenArt& hidden, bool onlyWhatShows) {
    for (size_t i = list.items.size(); i-- > 0;) {
        const auto* d = std::get_if<DrawSprite>(&list.items[i]);
        if (!d || hidden.of(i).kind == HiddenArt::ItemShows::Hidden || !lacksRaster(*d)) continue;
        if (onlyWhatShows && makeWhereShown(list, i, hidden)) return true;
        drawnArt_.assign(1, *d);
        makeDrawnArt();
        return true;
    }
    return false;
}

void RasterMaker::releaseTextures() {
    // Pictures whose bands were partly written into a texture are made again.
    std::erase_if(inProgress_, [this](const RasterInProgress& c) {
        if (!c.tex) return false;
        workers().cancel(c.ticket);
        return true;
    });
}

}  // namespace eng
