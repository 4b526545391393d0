// SVG art rasterised by SDL_image on worker threads. A large picture is cut
// into bands of rows, each rasterised from the same text with the root's view
// box narrowed to its rows, so that one big background takes a few threads a
// few milliseconds instead of one thread tens. Depends on SDL2, SDL2_image.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct SDL_Surface;

namespace eng {

// The picture fitted into w x h (SDL_image keeps the aspect); null when the
// text is not art SDL_image can draw.
SDL_Surface* rasteriseSvg(const std::string& svg, int w, int h);

// What cutting a picture into bands needs of its root element: its size and
// view box, of one scale on both axes (else it is rasterised whole).
struct SvgBands {
    bool splittable = false;
    float width = 0, height = 0;
    float vx = 0, vy = 0, vw = 0, vh = 0;
    size_t rootBegin = 0, rootEnd = 0;  // the root tag "<svg ...>" in the text

    static SvgBands of(const std::string& svg);
    // The size SDL_image gives the whole picture fitted into w x h, and its
    // scale (raster pixels per unit of the root's size).
    float fitted(int w, int h, int& outW, int& outH) const;
    // The text whose raster at `scale`, fitted into (a little more than the
    // width) x (r1 - r0), is rows [r0, r1) of the whole picture's: all its
    // columns, or only [c0, c1) when c1 > c0.
    std::string band(const std::string& svg, float scale, int r0, int r1, int c0 = 0, int c1 = 0) const;
};

// A rectangle of a raster's pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Rows [r0, r1) of the picture's raster at `scale` (SvgBands::fitted), of
// `width` columns (the whole raster's, or those of the part `part` of it) as
// a surface of their own: ABGR8888, at least `width` wide and exactly r1 - r0
// rows high (columns beyond `width` are not the picture's); null when the
// band did not rasterise.
SDL_Surface* bandSurface(const std::string& svg, const SvgBands& b, float scale, int width, int r0, int r1,
                         const PixelRect& part = {});
// The same band written into `into`: the whole picture's surface, or the
// surface of the part `part` of it; false when the band did not rasterise.
bool rasteriseBand(const std::string& svg, const SvgBands& b, float scale, SDL_Surface* into, int r0, int r1,
                   const PixelRect& part = {});

// Threads that rasterise pictures, urgent ones (a frame waits for them) ahead
// of those made ahead in the background. The threads start with the first
// picture. Finished bands wait as surfaces until taken: whoever uploads them
// takes each band as soon as it is made, so a large picture never waits
// whole in memory beside its texture.
class RasterWorkers {
public:
    struct Picture;
    using Ticket = std::shared_ptr<Picture>;
    // Rows of a picture, from `row` on (of the picture's own raster); the
    // surface is the taker's to free. A picture made whole is one band whose
    // surface is the picture.
    struct Band {
        int row = 0;
        SDL_Surface* surface = nullptr;
    };

    // `threads` 0: none at all (a page on a plain static host has none);
    // pieces are then made on the calling thread, by next() and makeFor().
    explicit RasterWorkers(size_t threads);
    // Queued bands are dropped and idle workers end; a band being made is
    // finished by its thread, which then ends by itself: nothing waits for it.
    ~RasterWorkers();
    RasterWorkers(const RasterWorkers&) = delete;
    RasterWorkers& operator=(const RasterWorkers&) = delete;

    // Queues the picture fitted into w x h; large ones go as several bands.
    // With a `part` (pixels of that whole raster), only that part is made,
    // when the picture's root can be narrowed to it (see makesPart).
    Ticket add(std::shared_ptr<const std::string> svg, int w, int h, bool urgent, const PixelRect& part = {});
    // Whether the picture is made as the part asked for (else whole).
    static bool makesPart(const Ticket& t);
    // Whether it is made in bands of rows of a raster of this size (known
    // before it is made); else it comes as one band, the picture itself.
    static bool inBands(const Ticket& t, int& w, int& h);
    // Its queued bands go ahead of the background.
    void hurry(const Ticket& t);
    // Hurries them all, then waits until one has bands to take or is
    // finished and returns it (null when `pending` is empty).
    Ticket next(const std::vector<Ticket>& pending);
    bool finished(const Ticket& t) const;
    // Whether it has bands to take or is finished.
    bool ready(const Ticket& t) const;
    // Moves the bands made so far into `out`; true once the picture is
    // finished and every band of it taken, then with `failed` when it did
    // not rasterise (the bands taken before are then of no use).
    bool takeBands(const Ticket& t, std::vector<Band>& out, bool& failed);
    // Not wanted any more: its queued bands are not made.
    void cancel(const Ticket& t);
    // Without threads: makes queued bands here, urgent ones first, for about
    // `ms` (one at least); false once none is queued. With threads running: nothing.
    bool makeFor(double ms);
    bool threadless() const { return threadCount_ == 0; }

    // About the pixels of one band: small enough that a few threads share a
    // background, large enough that reading the text again stays cheap.
    static constexpr long kBandPixels = 320 * 1024;
    // Without threads: the bands of a picture made ahead, each a few
    // milliseconds of one frame.
    static constexpr long kSliceBandPixels = 128 * 1024;

private:
    struct Piece {
        Ticket picture;
        int r0, r1;
    };
    // What the threads share; it lives as long as the last of them.
    struct Shared {
        std::mutex mutex;
        std::condition_variable work, done;
        std::deque<Piece> urgent, later;
        bool stop = false;
        int idle = 0;  // workers waiting for a piece
        bool popPiece(Piece& out);  // with the lock held
        void pieceDone(Picture& p);                  // with the lock held
        void make(const Piece& p);                   // without the lock
    };
    // A worker's loop; SDL threads, so that what SDL keeps per thread (its
    // error text) goes with them.
    static int run(void* shared);
    void makeOnThisThread(std::unique_lock<std::mutex>& lock);

    size_t threadCount_;
    bool started_ = false;
    size_t threads_ = 0;  // the workers that did start
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace eng
