// The vector art kept as textures: one raster per picture and size step, or
// only the part of a large picture that the screen shows. Most recently used
// first, within a budget of screens of pixels; what the scene loaded last had
// made ahead is kept besides it until the next load. Also the rule of which
// raster size a drawn size takes. Depends on SDL2, SDL2_image.
#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "backend/sdl/DrawTarget.h"
#include "backend/sdl/SvgRaster.h"

namespace eng {

class RasterCache {
public:
    struct Key {
        uint64_t uid;
        int w, h;           // the whole picture's raster size
        bool part = false;  // only the part of it the screen shows
        bool operator==(const Key&) const = default;
    };
    struct KeptRaster {
        SDL_Texture* tex = nullptr;
        size_t bytes = 0;
        uint64_t lastFrame = 0;
        bool forScene = false;  // made ahead for the scene loaded last: kept until the next load
        RectF shown{0, 0, 1, 1};  // a part raster: the part of the picture it holds, as fractions
        int partW = 0, partH = 0;  // and its size in pixels
        RectF opaque;  // its fully opaque pixels, as fractions of the texture (w = 0: none known)
        RectF inked{0, 0, 1, 1};  // the box around its pixels that are not clear (w = 0: none are)
        std::vector<PixelRect> inkParts;  // its patches of ink in texels (empty: none known)
        // Made only where the one frame drawing it shows it (the rest of the
        // texture is not the picture's): serves that frame alone (dropFrameOnly).
        bool frameOnly = false;
        KeptRaster() = default;
        KeptRaster(const KeptRaster&) = delete;
        KeptRaster& operator=(const KeptRaster&) = delete;
        ~KeptRaster();
    };
    // An unflipped plain copy of vector art with a kept raster: which texels
    // of which texture land on which screen rectangle.
    struct PlacedCopy {
        KeptRaster* raster = nullptr;
        int srcW = 0, srcH = 0, texW = 0, texH = 0;  // texels [0, srcW) x [0, srcH) of a texW x texH texture
        RectF dst;
    };

    // `budgetBytes` 0: room for kArtScreens screens of pixels at the output's size.
    RasterCache(DrawTarget& target, size_t budgetBytes) : target_(target), budgetBytes_(budgetBytes) {}
    RasterCache(const RasterCache&) = delete;
    RasterCache& operator=(const RasterCache&) = delete;

    // The size art is rasterised at for a drawn size: rounded up to a step of
    // about 3-6 % (at least 8 px) so that animated scale reuses the raster.
    static int rasterStep(float px);
    // The raster size for a drawn size: one uniform scale, stepped; art of
    // one flat colour at its own size.
    void rasterSize(const Sprite& sp, float w, float h, int& rw, int& rh);
    // The same for art that is not of one flat colour, and whether the art is
    // large enough to be sure of it (small art is tested when drawn).
    static bool rasterSizeAhead(const Sprite& sp, float w, float h, int& rw, int& rh);
    // The part of the picture drawn at `d` that a screen of sw x sh shows,
    // as fractions of the picture, with a pixel beyond each edge; false when
    // none shows.
    static bool shownPart(const DrawSprite& d, float sw, float sh, RectF& out);

    // The kept raster of this key, marked used this frame; null when none.
    KeptRaster* find(const Key& key);
    // The same without marking it used.
    KeptRaster* peek(const Key& key);
    bool has(const Key& key) const { return index_.count(key) != 0; }
    // The kept raster of this art that is smallest among those at least rw x rh.
    KeptRaster* covering(uint64_t uid, int rw, int rh);
    // The kept part raster of this picture at rw x rh that holds what `d`
    // shows on the screen drawn last; null when none does.
    KeptRaster* partServing(const DrawSprite& d, int rw, int rh);
    // Where a plain copy of `d` lands from the texture it is drawn from (the
    // part kept for the screen, the raster of its size or a larger one);
    // false when it has none kept or is not a plain copy.
    bool placed(const DrawSprite& d, PlacedCopy& out);
    // The texture `sp` is drawn from at w x h: a kept raster as large, else
    // rasterised now on this thread; null when the art does not rasterise.
    SDL_Texture* textureFor(const Sprite& sp, float w, float h);

    // Keeps a texture made of the art (most recently used), and counts it.
    void keep(const Key& key, SDL_Texture* tex, RectF shown = {0, 0, 1, 1}, int partW = 0, int partH = 0,
              RectF opaque = {}, RectF inked = {0, 0, 1, 1});
    KeptRaster& newest() { return *lru_.front().second; }
    // The raster kept last serves this frame alone.
    void newestForThisFrameOnly() {
        newest().frameOnly = true;
        frameOnly_ = true;
    }
    // Most recently used, as if drawn first.
    void moveToFront(const Key& key);
    // A load: only the rasters of these pictures stay, none of them marked
    // as the scene's any more.
    void dropAllBut(const std::unordered_set<uint64_t>& uids);
    // Lets go of the rasters made for one frame's draw only.
    void dropFrameOnly();
    // Lets go of the least recently used rasters past the budget.
    void trim();
    void clear();
    // The bytes of the rasters made ahead for the scene loaded last.
    size_t aheadBytes() const;

    bool failed(uint64_t uid) const { return failed_.count(uid) != 0; }
    // True the first time: the caller logs it.
    bool markFailed(uint64_t uid) { return failed_.insert(uid).second; }

    static constexpr int kArtScreens = 2;   // the default budget, in screens
    static constexpr size_t kMaxInkParts = 256;  // patches of ink a raster is drawn in, at most
    static constexpr int kMaxRaster = 4096;  // larger art is drawn scaled up from this

private:
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    using Lru = std::list<std::pair<Key, std::unique_ptr<KeptRaster>>>;
    void evict(Lru::iterator it);
    void markUsed(Lru::iterator it);
    size_t budget() const;
    // Small art whose raster is one colour (a plain veil or fill): stretched
    // to any size it shows the same, so its raster stays at its own size.
    bool flat(const Sprite& sp);

public:
    // The one colour of small flat art (a plain veil); false when it is not flat.
    bool flatColor(const Sprite& sp, Color& out);

private:
    static void uniformRasterSize(const Sprite& sp, float w, float h, int& rw, int& rh);
    static constexpr float kFlatArtPx = 16;  // larger art is not tested

    DrawTarget& target_;
    size_t budgetBytes_;
    Lru lru_;  // most recently used at the front
    std::unordered_map<Key, Lru::iterator, KeyHash> index_;
    std::unordered_map<uint64_t, std::vector<std::pair<int, int>>> sizes_;  // whole raster sizes kept, by uid
    std::unordered_set<uint64_t> failed_;  // uids that did not rasterise, logged once
    bool frameOnly_ = false;  // some kept raster serves one frame only
    struct Flat {
        bool one = false;
        Color color;
    };
    std::unordered_map<uint64_t, Flat> flat_;  // small art tested for one flat colour
};

}  // namespace eng
