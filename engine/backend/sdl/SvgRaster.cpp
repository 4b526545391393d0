// SvgRaster: whole pictures and bands of rows, and the threads that make them.
#include "backend/sdl/SvgRaster.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/StdCompat.h"

namespace eng {

// Turns SVG text into SDL surfaces, either whole or as bands of rows whose root tag has been
// rewritten to show just those rows. RasterWorkers::add reads the root tag, cuts the picture into
// pieces and queues them as urgent or later. A worker, or the calling thread when no worker runs,
// pops a piece, rasterises it with the mutex released, then takes the mutex again to store the
// band and count the piece off. Callers wait in next() and collect with takeBands(), which hands
// the surfaces over. Queues, counts and finished bands are shared state under one mutex.
SDL_Surface* rasteriseSvg(const std::string& svg, int w, int h) {
    SDL_RWops* src = SDL_RWFromConstMem(svg.data(), int(svg.size()));
    SDL_Surface* surf = src ? IMG_LoadSizedSVG_RW(src, w, h) : nullptr;
    if (src) SDL_RWclose(src);
    return surf;
}

// ---------------------------------------------------------------- bands

namespace {

// The value of ` name="..."` in the tag: where it starts and how long it is.
bool attribute(std::string_view tag, std::string_view name, size_t& at, size_t& len) {
    // A hit counts only with white space before the name and =" right after it. In `<svg
    // stroke-width="2" width="64"` the first "width" follows a hyphen and is passed over, the
    // second gives 64. Values in single quotes are not found.
    for (size_t from = 0;;) {
        size_t k = tag.find(name, from);
        if (k == std::string_view::npos) return false;
        from = k + 1;
        const size_t open = k + name.size();
        if (k == 0 || !std::isspace(static_cast<unsigned char>(tag[k - 1])) || tag.substr(open, 2) != "=\"") continue;
        at = open + 2;
        size_t close = tag.find('"', at);
        if (close == std::string_view::npos) return false;
        len = close - at;
        return true;
    }
}

// Numbers separated by spaces or commas; false unless exactly `n` of them.
bool numbers(std::string_view s, float* out, int n) {
    int got = 0;
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
        if (*p == ' ' || *p == ',') {
            ++p;
            continue;
        }
        // Checked before parsing, so that out[n] is never written. It also turns down a unit:
        // "64px" with n = 1 has its one number when the loop reaches the "p".
        if (got == n) return false;
        const char* next = parseFloat(p, end, out[got]);
        if (!next || !std::isfinite(out[got])) return false;
        ++got;
        p = next;
    }
    return got == n;
}

std::string number(double v) {
    char buf[32];
    // Nine significant digits keep neighbouring float values apart, so a band's edge does not
    // drift when it goes through text.
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

}  // namespace

SvgBands SvgBands::of(const std::string& svg) {
    SvgBands b;
    size_t start = svg.find("<svg");
    size_t end = start == std::string::npos ? start : svg.find('>', start);
    // Each early return here and below leaves splittable false, which makes add() queue the
    // picture as one whole piece.
    if (end == std::string::npos) return b;
    std::string_view tag = std::string_view(svg).substr(start, end - start);
    size_t at, len;
    float box[4];
    // Another alignment than the default would move the bands apart.
    if (attribute(tag, "preserveAspectRatio", at, len)) return b;
    if (!attribute(tag, "width", at, len) || !numbers(tag.substr(at, len), &b.width, 1)) return b;
    if (!attribute(tag, "height", at, len) || !numbers(tag.substr(at, len), &b.height, 1)) return b;
    if (!attribute(tag, "viewBox", at, len) || !numbers(tag.substr(at, len), box, 4)) return b;
    b.vx = box[0];
    b.vy = box[1];
    b.vw = box[2];
    b.vh = box[3];
    // rootEnd is the index of the closing '>', not the one after it; band() relies on that when it
    // joins the text again.
    b.rootBegin = start;
    b.rootEnd = end;
    const float sx = b.width / b.vw, sy = b.height / b.vh;
    // The sizes are tested for zero before the scales are compared. A 640 x 360 root with view box
    // 0 0 1280 720 has 0.5 on both axes and can be cut; with 0 0 1280 800 it has 0.5 and 0.45 and
    // cannot.
    b.splittable = b.width > 0 && b.height > 0 && b.vw > 0 && b.vh > 0 && std::fabs(sx - sy) <= 1e-5f * sx;
    return b;
}

// The smaller ratio wins, so the picture fits both ways: 640 x 360 into 1920 x 1200 gives min(3,
// 3.33) = 3 and a raster of 1920 x 1080. Needs a splittable root, whose width and height are above
// zero.
float SvgBands::fitted(int w, int h, int& outW, int& outH) const {
    // As SDL_image sizes its surface.
    const float scale = std::min(float(w) / width, float(h) / height);
    outW = int(std::ceil(width * scale));
    outH = int(std::ceil(height * scale));
    return scale;
}

std::string SvgBands::band(const std::string& svg, float scale, int r0, int r1, int c0, int c1) const {
    // Rows r0..r1 (and columns c0..c1) of the raster in the root's units, then
    // in the view box's.
    const double perRow = 1.0 / double(scale);
    // View box units per root unit, used for both axes since a splittable root has one scale. With
    // a 640 x 360 root, view box 0 0 1280 720 and scale 3, rows 540 to 1080 start at 180 root
    // units and are 180 high; k = 2 makes the view box 0 360 1280 360.
    const double k = double(vh) / double(height);
    const double top = r0 * perRow, rows = (r1 - r0) * perRow;
    const bool cols = c1 > c0;
    const double left = cols ? c0 * perRow : 0, across = cols ? (c1 - c0) * perRow : double(width);
    std::string tag = svg.substr(rootBegin, rootEnd - rootBegin);
    auto set = [&tag](std::string_view name, const std::string& value) {
        // Looked up anew for each attribute, because the replacement before may have changed the
        // tag's length and moved the rest.
        size_t at, len;
        if (attribute(tag, name, at, len)) tag.replace(at, len, value);
    };
    set("height", number(rows));
    // Without a column range, across is the root's own width, so the attribute can stay as
    // written.
    if (cols) set("width", number(across));
    set("viewBox", number(vx + left * k) + " " + number(vy + top * k) + " " + number(across * k) + " " + number(rows * k));
    std::string out;
    out.reserve(svg.size() + 64);
    // The tail begins with the '>' that the copied tag leaves out.
    out.append(svg, 0, rootBegin).append(tag).append(svg, rootEnd, std::string::npos);
    return out;
}

SDL_Surface* bandSurface(const std::string& svg, const SvgBands& b, float scale, int width, int r0, int r1,
                         const PixelRect& within) {
    // A little wider than the whole so that the band's height sets its scale.
    const int rows = r1 - r0;
    // A `within` of no width gives c1 == c0, which band() takes as all columns. For 1920 columns
    // and 540 rows at scale 3 the band is 640 x 180 units: 1928 / 640 = 3.01 loses to 540 / 180 =
    // 3, so the rows come out at the whole picture's scale.
    SDL_Surface* band = rasteriseSvg(b.band(svg, scale, r0, r1, within.x, within.x + within.w), width + 8, rows);
    if (!band) return nullptr;
    // The copy below counts four bytes a pixel, and callers are promised this one format.
    if (band->format->format != SDL_PIXELFORMAT_ABGR8888) {
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(band, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(band);
        if (!conv) return nullptr;
        band = conv;
    }
    // A surface that is too wide is passed on as it is, so callers must read `width` columns and
    // not band->w.
    if (band->w >= width && band->h == rows) return band;
    // Rounding gave fewer columns or another number of rows: the band's
    // rows as asked, what it lacks left clear.
    SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(0, width, rows, 32, SDL_PIXELFORMAT_ABGR8888);
    if (exact) {
        const int n = std::min(band->h, rows), bytes = std::min(band->w, width) * 4;
        // Copied row by row, as the two surfaces may have different pitches.
        for (int y = 0; y < n; ++y)
            std::memcpy(static_cast<char*>(exact->pixels) + size_t(y) * size_t(exact->pitch),
                        static_cast<const char*>(band->pixels) + size_t(y) * size_t(band->pitch), size_t(bytes));
    }
    SDL_FreeSurface(band);
    return exact;
}

bool rasteriseBand(const std::string& svg, const SvgBands& b, float scale, SDL_Surface* into, int r0, int r1,
                   const PixelRect& within) {
    SDL_Surface* band = bandSurface(svg, b, scale, into->w, r0, r1, within);
    if (!band) return false;
    // Rows are copied as raw bytes, so both surfaces must have the same format first; `into` must
    // have four bytes a pixel.
    if (into->format->format != band->format->format) {
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(band, into->format->format, 0);
        SDL_FreeSurface(band);
        if (!conv) return false;
        band = conv;
    }
    // r0 and r1 count rows of the whole raster, while `into` starts at within.y: for a part at y =
    // 200, rows 300 to 400 land on rows 100 to 199. `into` must be high enough for them.
    const int bytes = into->w * 4;
    for (int y = 0; y < r1 - r0; ++y)
        std::memcpy(static_cast<char*>(into->pixels) + size_t(r0 - within.y + y) * size_t(into->pitch),
                    static_cast<const char*>(band->pixels) + size_t(y) * size_t(band->pitch), size_t(bytes));
    SDL_FreeSurface(band);
    return true;
}

// ---------------------------------------------------------------- workers

struct RasterWorkers::Picture {
    // Shared, so the text outlives the caller's own hold on it while pieces are still being made.
    std::shared_ptr<const std::string> svg;
    int w = 0, h = 0;
    SvgBands bands;
    int fullW = 0, fullH = 0, pieces = 1;
    PixelRect part;  // w > 0: only this part of the whole raster
    float scale = 1;
    std::vector<Band> made;  // finished, not taken yet
    int left = 0;  // pieces not made yet (queued or running)
    // `urgent` also tells which queue holds the pieces not started yet, so hurry() changes the
    // flag and moves them under one lock.
    bool failed = false, urgent = false, cancelled = false;
    void dropMade() {
        for (Band& b : made) SDL_FreeSurface(b.surface);
        made.clear();
    }
    // Frees the bands nobody took, once the last ticket or piece that refers to the picture is
    // gone.
    ~Picture() { dropMade(); }
};

RasterWorkers::RasterWorkers(size_t threads) : threadCount_(threads) {}

RasterWorkers::~RasterWorkers() {
    Shared& s = *shared_;
    std::unique_lock<std::mutex> lock(s.mutex);
    // Set with the mutex held, so that a worker about to sleep cannot miss it. The queued pieces
    // are counted off below as if done, which lets `left` still reach zero for tickets held
    // elsewhere.
    s.stop = true;
    for (auto* q : {&s.urgent, &s.later})
        for (Piece& p : *q) s.pieceDone(*p.picture);
    s.urgent.clear();
    s.later.clear();
    s.work.notify_all();
    // The idle ones are gone in a moment; the busy ones are not waited for.
    s.done.wait(lock, [&s] { return s.idle == 0; });
}

bool RasterWorkers::makesPart(const Ticket& t) { return t && t->part.w > 0; }

bool RasterWorkers::inBands(const Ticket& t, int& w, int& h) {
    // A part counts as a band even in one piece, since the root has to be narrowed for it. No lock
    // is needed: the fields read here are set in add() before the picture is queued and stay as
    // they are.
    if (!t || (t->pieces == 1 && t->part.w == 0)) return false;
    w = t->part.w > 0 ? t->part.w : t->fullW;
    h = t->part.w > 0 ? t->part.h : t->fullH;
    return true;
}

RasterWorkers::Ticket RasterWorkers::add(std::shared_ptr<const std::string> svg, int w, int h, bool urgent,
                                         const PixelRect& part) {
    auto p = std::make_shared<Picture>();
    p->svg = std::move(svg);
    p->w = w;
    p->h = h;
    p->urgent = urgent;
    p->bands = SvgBands::of(*p->svg);
    if (p->bands.splittable) {
        p->scale = p->bands.fitted(w, h, p->fullW, p->fullH);
        // A part that reaches outside the raster is ignored and the picture is made whole;
        // makesPart() then tells the caller.
        if (part.w > 0 && part.h > 0 && part.x >= 0 && part.y >= 0 && part.x + part.w <= p->fullW &&
            part.y + part.h <= p->fullH)
            p->part = part;
        const int rowsMade = p->part.w > 0 ? p->part.h : p->fullH;
        const long px = long(p->part.w > 0 ? p->part.w : p->fullW) * long(rowsMade);
        // Without threads a picture a frame waits for is made whole (each
        // band reads the whole text again); one made ahead in bands, each a
        // slice of a frame.
        const long band = threadCount_ > 0 ? kBandPixels : urgent ? std::max(1L, px) : kSliceBandPixels;
        const int most = threadCount_ > 0 ? 8 : 16;
        // Rounded up, then held between 1 and the limit, with at least 16 rows to a band when
        // there are several. With threads, 1920 x 1080 is 2073600 pixels, and in bands of 327680
        // that makes 7 pieces.
        p->pieces = int(std::clamp<long>((px + band - 1) / band, 1, std::max(1, std::min(most, rowsMade / 16))));
    }
    // Set before queueing, as a running worker may count a piece off as soon as the lock is
    // released.
    p->left = p->pieces;
    Shared& s = *shared_;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        auto& q = urgent ? s.urgent : s.later;
        const int y0 = p->part.y, rows = p->part.w > 0 ? p->part.h : p->fullH;
        for (int i = 0; i < p->pieces; ++i) {
            // make() rasterises such a piece whole and does not look at its rows.
            if (p->pieces == 1 && p->part.w == 0) q.push_back({p, 0, h});
            else q.push_back({p, y0 + rows * i / p->pieces, y0 + rows * (i + 1) / p->pieces});
        }
    }
    // Tried once. If not one thread starts, threads_ stays 0 and next() and makeFor() make the
    // pieces on the calling thread.
    if (!started_ && threadCount_ > 0) {
        started_ = true;
        for (size_t i = 0; i < threadCount_; ++i) {
            // The thread gets its own reference on the heap; run() deletes it, or the failure
            // branch here when there is no thread to do so.
            auto* hold = new std::shared_ptr<Shared>(shared_);
            SDL_Thread* t = SDL_CreateThread(run, "raster", hold);
            if (!t) {
                delete hold;
                break;
            }
            SDL_DetachThread(t);
            ++threads_;
        }
    }
    s.work.notify_all();
    return p;
}

void RasterWorkers::hurry(const Ticket& t) {
    Shared& s = *shared_;
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!t || t->urgent) return;
    t->urgent = true;
    // The pieces keep their order and go behind those already urgent. A piece being made is in
    // neither queue and is not touched.
    for (auto it = s.later.begin(); it != s.later.end();) {
        if (it->picture == t) {
            s.urgent.push_back(*it);
            it = s.later.erase(it);
        } else {
            ++it;
        }
    }
}

bool RasterWorkers::Shared::popPiece(Piece& out) {
    // Background pieces are reached only while the urgent queue is empty; within a queue the
    // oldest goes first.
    for (auto* q : {&urgent, &later}) {
        if (q->empty()) continue;
        out = std::move(q->front());
        q->pop_front();
        return true;
    }
    return false;
}

void RasterWorkers::Shared::make(const Piece& piece) {
    Picture& p = *piece.picture;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Spares the work for a picture already given up. The caller still calls pieceDone() for
        // the skipped piece, so the count comes out right.
        if (p.failed || p.cancelled) return;
    }
    Band band;
    int w = 0, h = 0;
    if (inBands(piece.picture, w, h)) {
        // Turns the whole raster's row into the part's own; with no part, part.y is 0 and the row
        // stays.
        band.row = piece.r0 - p.part.y;
        band.surface = bandSurface(*p.svg, p.bands, p.scale, w, piece.r0, piece.r1, p.part);
    } else {
        band.surface = rasteriseSvg(*p.svg, p.w, p.h);
    }
    // The picture may have been cancelled or have failed while this piece was drawn without the
    // lock, so the flags are read again and a band no longer wanted is freed here. One piece
    // without a surface fails the whole picture.
    std::lock_guard<std::mutex> lock(mutex);
    if (!band.surface) p.failed = true;
    else if (p.cancelled || p.failed) SDL_FreeSurface(band.surface);
    else p.made.push_back(band);
}

void RasterWorkers::Shared::pieceDone(Picture& p) {
    // Must run once for each queued piece, whether made, skipped or dropped; `left` reaching zero
    // is what marks the picture finished.
    --p.left;
    done.notify_all();  // a band to take, or the picture finished
}

int RasterWorkers::run(void* hold) {
    // Declared before the lock, so on return the mutex is released before the reference that keeps
    // it alive.
    std::shared_ptr<Shared> shared = std::move(*static_cast<std::shared_ptr<Shared>*>(hold));
    delete static_cast<std::shared_ptr<Shared>*>(hold);
    Shared& s = *shared;
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        ++s.idle;
        s.work.wait(lock, [&s] { return s.stop || !s.urgent.empty() || !s.later.empty(); });
        --s.idle;
        if (s.stop) {
            // Wakes the destructor, which waits for the idle count to fall to zero.
            s.done.notify_all();
            return 0;
        }
        // Local to one round, so that a sleeping worker does not keep its last picture, and the
        // bands in it, alive.
        Piece piece;
        if (!s.popPiece(piece)) continue;
        lock.unlock();
        s.make(piece);
        lock.lock();
        s.pieceDone(*piece.picture);
    }
}

void RasterWorkers::makeOnThisThread(std::unique_lock<std::mutex>& lock) {
    Shared& s = *shared_;
    Piece piece;
    // Makes one piece at most. The lock must be held on entry, is open while drawing and is held
    // again on return.
    if (!s.popPiece(piece)) return;
    lock.unlock();
    s.make(piece);
    lock.lock();
    s.pieceDone(*piece.picture);
}

RasterWorkers::Ticket RasterWorkers::next(const std::vector<Ticket>& pending) {
    // hurry() takes the same mutex, which cannot be locked twice by one thread, so this comes
    // before the lock below.
    for (const Ticket& t : pending) hurry(t);
    Shared& s = *shared_;
    std::unique_lock<std::mutex> lock(s.mutex);
    for (;;) {
        if (pending.empty()) return nullptr;
        // The first that qualifies in the order of `pending` wins. A finished picture qualifies
        // each time, so the caller has to take it off the list before asking again. The list must
        // hold no null ticket.
        for (const Ticket& t : pending)
            if (t->left == 0 || !t->made.empty()) return t;
        if (threads_ == 0) makeOnThisThread(lock);  // no thread could be started
        else s.done.wait(lock);
    }
}

bool RasterWorkers::makeFor(double ms) {
    if (threads_ > 0) return false;
    Shared& s = *shared_;
    const uint64_t start = SDL_GetPerformanceCounter();
    const double perMs = double(SDL_GetPerformanceFrequency()) / 1000.0;
    std::unique_lock<std::mutex> lock(s.mutex);
    // The clock is read after each piece, so the last one may run over: with 4 ms and pieces of 3
    // ms, two are made and it returns after 6.
    do {
        if (s.urgent.empty() && s.later.empty()) return false;
        makeOnThisThread(lock);
    } while (double(SDL_GetPerformanceCounter() - start) < ms * perMs);
    return !s.urgent.empty() || !s.later.empty();
}

bool RasterWorkers::finished(const Ticket& t) const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return t && t->left == 0;
}

bool RasterWorkers::ready(const Ticket& t) const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return t && (t->left == 0 || !t->made.empty());
}

bool RasterWorkers::takeBands(const Ticket& t, std::vector<Band>& out, bool& failed) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    failed = !t || t->failed || t->cancelled;
    if (!t) return true;
    // Ownership of the surfaces passes to `out`; clearing `made` frees nothing, as a Band is a
    // plain row and pointer.
    out.insert(out.end(), t->made.begin(), t->made.end());
    t->made.clear();
    return t->left == 0;
}

void RasterWorkers::cancel(const Ticket& t) {
    Shared& s = *shared_;
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!t) return;
    t->cancelled = true;
    t->dropMade();
    // Each piece taken off the queue is counted as done. With 7 pieces, 1 made, 2 running and 4
    // queued, `left` goes from 6 to 2, and the two running ones bring it to zero when make() has
    // thrown their bands away.
    for (auto* q : {&s.urgent, &s.later})
        for (auto it = q->begin(); it != q->end();) {
            if (it->picture == t) {
                s.pieceDone(*t);
                it = q->erase(it);
            } else {
                ++it;
            }
        }
}

}  // namespace eng
