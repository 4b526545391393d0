// Makes the rasters of vector art on the worker threads and uploads them into
// the raster cache: now, side by side, for a load or for what a frame draws
// that has none yet; or in the background, uploaded a little each frame. A
// picture larger than the screen is made only as far as the screen shows it.
// Depends on SDL2 and the raster workers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/sdl/DrawTarget.h"
#include "backend/sdl/HiddenArt.h"
#include "backend/sdl/OpaqueCells.h"
#include "backend/sdl/RasterCache.h"
#include "backend/sdl/SvgRaster.h"

namespace eng {

// A picture started before the renderer that uploads it was made (the
// window's first frame, made while the renderer opens).
struct StartedRaster {
    uint64_t uid;
    std::string name;
    int w, h;
    std::shared_ptr<RasterWorkers::Picture> ticket;
};

// Where pictures are rasterised: on worker threads, or on the drawing thread
// alone (a page on a plain static host has no threads), where art made ahead
// is made a slice of each frame (makeAhead).
enum class RasterThreads { Workers, DrawingThread };

class RasterMaker {
public:
    // `threads` 0: as many as the machine has cores, up to 8 (with workers).
    RasterMaker(DrawTarget& target, RasterCache& rasters, RasterThreads where = RasterThreads::Workers, size_t threads = 0)
        : target_(target), rasters_(rasters), where_(where), threads_(threads) {}
    RasterMaker(const RasterMaker&) = delete;
    RasterMaker& operator=(const RasterMaker&) = delete;

    // Makes now, side by side, every picture of the list at the largest size
    // it is given, unless a raster as large is kept; what it names stays,
    // over the budget if need be, until the next `dropOthers`. `dropOthers`
    // first lets go of kept art the list does not name (what the scenes
    // before used) and of what they were still making.
    void prepare(const std::vector<DrawSprite>& art, bool dropOthers);
    // The same in the background: see uploadMade.
    void prepareInBackground(const std::vector<DrawSprite>& art);
    // prepare() with `dropOthers`, but the pictures are only asked for: on the
    // drawing thread they are made by makeAhead, else in the background.
    void prepareForScene(const std::vector<DrawSprite>& art);
    // On the drawing thread: makes the pictures asked for ahead for about
    // `ms` and uploads what is made; false once none is left.
    bool makeAhead(double ms);
    RasterThreads where() const { return where_; }
    // Takes over pictures started elsewhere (and their workers, unless it has its own).
    void adopt(std::unique_ptr<RasterWorkers> workers, std::vector<StartedRaster> pictures);
    // Uploads the bands of background pictures made so far, up to about
    // `pixels`, in the order they were asked for.
    void uploadMade(size_t pixels);
    // The pictures the list draws that have no raster yet, made before drawing.
    void makeMissing(const DrawList& list);
    // The topmost picture of the list that has no raster yet and is not
    // hidden, made now; false when there is none. With `onlyWhatShows` (the
    // first frame, drawn before any art is made), a picture the art above
    // covers in part is made only where it shows, for that frame alone.
    bool makeTopMissing(const DrawList& list, const HiddenArt& hidden, bool onlyWhatShows);
    // Background pictures not uploaded yet.
    size_t inProgress() const { return inProgress_.size(); }
    // The device lost its textures: pictures partly written into one are dropped.
    void releaseTextures();

    // A picture larger than the screen is made only as far as the screen
    // shows it when that saves at least this share of its pixels.
    static constexpr float kPartSaving = 0.15f;

private:
    // A raster a list asks for: the largest size its picture is wanted at,
    // and maybe only the part of it the screen shows.
    struct RasterRequest {
        const Sprite* sprite;
        int w, h;
        bool part = false;         // only the part the screen shows:
        RectF shown{0, 0, 1, 1};   // as fractions of the picture
        PixelRect pixels;          // and as pixels of its whole raster
    };
    struct TextureDestroyer {
        void operator()(SDL_Texture* t) const;
    };
    // A picture on the workers; its bands are written into its texture as they come.
    struct RasterInProgress {
        RasterCache::Key key;
        std::string name;
        std::shared_ptr<RasterWorkers::Picture> ticket;
        bool forScene = false;
        RectF shown{0, 0, 1, 1};  // a part: what it holds
        int partW = 0, partH = 0;
        std::unique_ptr<SDL_Texture, TextureDestroyer> tex;  // its bands uploaded so far
        bool broken = false;  // its texture could not be made or written
        OpaqueCells opaque;   // of its bands uploaded so far
    };
    // One request per picture of the list, largest first.
    void requestsFor(const std::vector<DrawSprite>& art, std::vector<RasterRequest>& out);
    // Puts the picture to the workers, as the part asked for when its art allows.
    RasterInProgress order(const RasterRequest& j, bool urgent, bool forScene);
    static bool serves(const RasterInProgress& c, const RasterRequest& j);
    // Whether drawing `d` would draw a picture that has no raster yet.
    bool lacksRaster(const DrawSprite& d);
    // Makes now the pictures of drawnArt_ (what a frame draws).
    void makeDrawnArt();
    // The picture of item `i` made only in the screen rectangles of it that
    // show, kept for this frame; false when that is not worth it or cannot
    // be done (then it is made whole).
    bool makeWhereShown(const DrawList& list, size_t i, const HiddenArt& hidden);
    // The kept part raster that holds the part asked for.
    RasterCache::KeptRaster* keptPart(const RasterRequest& j);
    // A kept raster that serves the request: its part, or a raster as large.
    RasterCache::KeptRaster* keptFor(const RasterRequest& j);
    // Makes these pictures now, side by side (those in the background are
    // hurried), and uploads them; `forScene`: kept until the next load.
    void makeNow(const std::vector<RasterRequest>& art, bool forScene);
    // Uploads the bands of the picture made so far into its texture, adding
    // their pixels to `pixels`; once it is finished, keeps it (true).
    bool uploadBands(RasterInProgress& c, size_t& pixels);
    RasterWorkers& workers();

    // Lets go of kept art and pictures on their way that `wanted` does not name.
    void dropAllBut(const std::vector<RasterRequest>& wanted);

    DrawTarget& target_;
    RasterCache& rasters_;
    RasterThreads where_;
    size_t threads_;
    std::vector<RasterInProgress> inProgress_;  // in the background, in the order asked for
    std::vector<RasterRequest> missing_;        // scratch for makeMissing
    std::vector<RasterWorkers::Band> bands_;    // scratch for uploadBands
    std::vector<DrawSprite> drawnArt_;          // scratch for makeMissing
    std::unique_ptr<RasterWorkers> workers_;    // last: its threads stop first
};

}  // namespace eng
