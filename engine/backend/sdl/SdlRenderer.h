// eng::Renderer over any SDL_Renderer (a window's, or a software renderer on a
// surface for headless runs). SVG art is rasterised by SDL_image at the drawn
// size and cached per size step; text goes through SDL_ttf; both caches are LRU.
// Depends on SDL2, SDL2_image, SDL2_ttf.
#pragma once
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backend/sdl/SvgRaster.h"
#include "platform/Platform.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
typedef struct _TTF_Font TTF_Font;

namespace eng {

using AssetReader = std::function<std::optional<std::vector<uint8_t>>(const std::string& relPath)>;

struct SdlRendererOptions {
    // Reads the font file (and nothing else) when fontBytes is empty; a missing
    // or unreadable font is then an AssetError.
    AssetReader readAsset;
    std::string fontPath = "fonts/DejaVuSans-Bold.ttf";
    std::vector<uint8_t> fontBytes;  // the font itself; wins over readAsset
    // Texture bytes kept for rasterised art besides what the scene loaded last
    // made ahead; 0: room for kArtScreens screens of pixels at the output's size.
    size_t svgCacheBytes = 0;
    size_t textCacheBytes = size_t(32) << 20;  // texture pixels kept for rendered text
    // Turned sprites as textured polygons instead of SDL_RenderCopyExF; unset:
    // only on software renderers, which turn a copy by rotating a whole surface.
    std::optional<bool> polygonTurns;
    // Art that opaque art drawn above it hides is not drawn (false: everything is).
    bool skipHidden = true;
    // A picture partly hidden that way is drawn only as far as it shows;
    // unset: not on software renderers, whose scaled copy of a part of a
    // texture may land its texels a fraction of a pixel off the whole copy's.
    std::optional<bool> drawShownParts;
};

// Counters for tests and benchmarks.
struct RenderStats {
    uint64_t frames = 0;
    uint64_t drawCalls = 0;          // items of the lists drawn
    uint64_t svgRasterisations = 0;  // SVG -> texture (cache misses)
    uint64_t pixelUploads = 0;       // PixelImage -> texture
    uint64_t textRenders = 0;        // text -> texture (cache misses)
    uint64_t hiddenDraws = 0;        // items not drawn: opaque art drawn above hides them
    uint64_t clippedDraws = 0;       // pictures drawn only as far as they show
    size_t svgCacheBytes = 0, textCacheBytes = 0;
};

class SdlRenderer final : public Renderer {
public:
    // Does not own `renderer`: whoever made it destroys it after this object.
    SdlRenderer(SDL_Renderer* renderer, SdlRendererOptions options);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Draws in list order. When the list was laid out for another size than the
    // output (a resize in flight), it is scaled to fit.
    void draw(const DrawList& list) override;
    // Reads back the frame drawn last: call it after draw() and before present().
    bool saveScreenshot(const std::string& path) override;
    void present() override;
    Vec2 measureText(const std::string& text, float sizePx) override;

    // The frame drawn last as RGBA rows, top to bottom (same rule as saveScreenshot).
    std::optional<PixelImage> readPixels();
    const RenderStats& stats() const { return stats_; }
    RenderCounters counters() const override {
        return {stats_.drawCalls, stats_.svgRasterisations, stats_.textRenders, stats_.pixelUploads};
    }
    // Forgets every cached texture (the device lost them); they are made again.
    void releaseTextures();
    SDL_Renderer* sdl() const { return r_; }

    // The size art is rasterised at for a drawn size: rounded up to a step of
    // about 3-6 % (at least 8 px) so that animated scale reuses the raster.
    static int rasterStep(float px);

    // Rasterises ahead (on worker threads, uploaded here) every picture of the
    // list at the largest size it is given, unless a raster as large is kept
    // (a pixel image: its texture made and its pixels uploaded); what it
    // names stays, over the budget if need be, until the next `dropOthers`;
    // `dropOthers` lets go of kept art the list does not name (what the
    // scenes before used), before the list's is made.
    void prepare(const std::vector<DrawSprite>& art, bool dropOthers) override;
    // The same on worker threads in the background: finished pictures are
    // uploaded at the start of the next frames, about a screen of pixels a
    // frame; a frame that draws one before it is uploaded waits for it (or
    // makes it) first.
    void prepareInBackground(const std::vector<DrawSprite>& art) override;
    // Pictures made ahead in the background that are not uploaded yet.
    size_t artComing() const { return coming_.size(); }
    // Pictures started before this renderer was made (SdlPlatform starts the
    // first frame's while it opens the renderer): taken over as art coming.
    struct Started {
        uint64_t uid;
        std::string name;
        int w, h;
        std::shared_ptr<RasterWorkers::Picture> ticket;
    };
    void adopt(std::unique_ptr<RasterWorkers> workers, std::vector<Started> pictures);
    // The raster size of a drawn size for art that is not of one flat colour
    // (see rasterSize), and whether the art is large enough to be sure of it.
    static bool rasterSizeAhead(const Sprite& sp, float w, float h, int& rw, int& rh);

    // Renders ahead each text at the size and wrap it is drawn with (as if
    // its outline shows), unless kept. With `dropOthers`, renders made ahead
    // before of other words (the scenes before's) go first; those made while
    // drawing (an overlay's, a counter's) stay, within the budget.
    void prepareText(const std::vector<DrawText>& texts, bool dropOthers) override;
    // Software GL draws what it is given only when the frame is shown or
    // read: one pixel read back has it draw everything queued so far now.
    void settle() override;

    static constexpr int kArtScreens = 2;  // the art cache's default budget, in screens
    // A picture larger than the screen is made only as far as the screen
    // shows it when that saves at least this share of its pixels.
    static constexpr float kPartSaving = 0.15f;

private:
    struct Tex;
    struct SvgKey {
        uint64_t uid;
        int w, h;           // the whole picture's raster size
        bool part = false;  // only the part of it the screen shows
        bool operator==(const SvgKey&) const = default;
    };
    struct SvgKeyHash {
        size_t operator()(const SvgKey& k) const;
    };
    struct PixelTex;
    struct TextTex;
    struct FontKey {
        int size, outline;
        bool operator==(const FontKey&) const = default;
    };

    struct Wanted {
        const Sprite* sprite;
        int w, h;
        bool part = false;         // only the part the screen shows:
        RectF shown{0, 0, 1, 1};   // as fractions of the picture
        PixelRect pixels;          // and as pixels of its whole raster
    };
    // The largest raster size each picture of the list is wanted at.
    void wantedArt(const std::vector<DrawSprite>& art, std::vector<Wanted>& out);
    struct Coming;
    // Makes these pictures now, side by side (those coming are hurried), and
    // uploads them; `forScene`: kept until the next load (see prepare).
    void makeNow(const std::vector<Wanted>& art, bool forScene);
    // The pictures the list draws that have no raster yet, made before drawing.
    void makeMissing(const DrawList& list);
    // Uploads the bands of background pictures made so far, up to about `pixels`.
    void uploadComing(size_t pixels);
    // Uploads the bands of the picture made so far into its texture, adding
    // their pixels to `pixels`; once it is finished, keeps it (true).
    bool uploadBands(Coming& c, size_t& pixels);
    RasterWorkers& workers();
    // Which cells of kCell x kCell pixels of a raster are fully opaque, from
    // its rows as they come (in any order); the largest rectangle of them is
    // never larger than the raster's opaque pixels. Small rasters hide
    // little and are not looked at.
    struct OpaqueCells {
        static constexpr int kCell = 4, kMinSide = 64;
        int w = 0, h = 0, rowsSeen = 0;
        std::vector<uint8_t> solid;
        // Rows [firstRow, firstRow + rows->h) of a width x height raster.
        void add(SDL_Surface* rows, int firstRow, int width, int height);
        // As fractions of the raster's size; w = 0: none.
        RectF largest() const;
    };
    // What each item of the list shows under the opaque art drawn above it.
    struct Shown {
        enum Kind : uint8_t { Whole, Hidden, Part } kind = Whole;
        uint32_t first = 0, count = 0;  // Part: its texel rectangles that show, in parts_
    };
    void findHidden(const DrawList& list);
    // The screen rectangle an item may draw on; false when not known (text).
    bool boundsOf(const DrawItem& item, RectF& out) const;
    // The screen rectangle that the item surely covers with opaque pixels.
    bool opaqueOnScreen(const DrawItem& item, RectF& out);
    void addOccluder(const RectF& r);
    // Whether anything of `box` is left uncovered by the occluders.
    bool uncovered(const RectF& box);
    // An unflipped plain copy of SVG art with a kept raster: which texels of
    // which texture land on which screen rectangle (marked used this frame).
    struct Placed {
        Tex* tex = nullptr;
        int srcW = 0, srcH = 0, texW = 0, texH = 0;  // texels [0, srcW) x [0, srcH) of a texW x texH texture
        RectF dst;
    };
    bool placedCopy(const DrawSprite& d, Placed& out);
    // The texels of a placed copy that the occluders leave, appended to
    // parts_ as disjoint rectangles; false when that saves too little.
    bool shownTexels(const Placed& p);
    void drawCopyParts(const DrawSprite& d, const Shown& shown);
    // A hidden item's texture is still in use (and a pixel image uploaded).
    void touch(const DrawItem& item);
    void drawSprite(const DrawSprite& s);
    void drawPiece(const DrawSprite& s);
    void drawPolygon(SDL_Texture* tex, const Vec2* uv, int n, const DrawSprite& d, float w, float h, float px,
                     float py);
    void drawMesh(const DrawList& list, const DrawMesh& m);
    void drawText(const DrawText& t);
    void drawRect(const DrawRect& r);
    SDL_Texture* svgTexture(const Sprite& sp, float w, float h);
    // Draws the sprite from a raster of the part the screen shows, when one
    // is kept that covers what this draw shows; false: draw it whole.
    bool drawShownPart(const DrawSprite& d, float w, float h);
    // The kept part raster of this picture at rw x rh that holds what `d`
    // shows on the screen drawn last; null when none does.
    Tex* partServing(const DrawSprite& d, int rw, int rh);
    // Drawn as one plain copy: unturned, unflipped, not cut by a fill.
    static bool wholeCopy(const DrawSprite& d) {
        return !d.piece && d.size.x > 0 && d.size.y > 0 && std::fmod(d.angle, 360.f) == 0.f &&
               (d.fill == FillMethod::None || d.fillAmount >= 1.f);
    }
    // The part of the picture drawn at `d` that a screen of sw x sh shows,
    // as fractions of the picture, with a pixel beyond each edge; false when
    // none shows.
    static bool shownPart(const DrawSprite& d, float sw, float sh, RectF& out);
    // The raster size for a drawn size: one uniform scale, stepped; art of
    // one flat colour at its own size.
    void rasterSize(const Sprite& sp, float w, float h, int& rw, int& rh);
    // Small art whose raster is one colour (a plain veil or fill): stretched
    // to any size it shows the same, so its raster stays at its own size.
    bool flat(const Sprite& sp);
    static void uniformRasterSize(const Sprite& sp, float w, float h, int& rw, int& rh);
    static constexpr float kFlatArtPx = 16;  // larger art is not tested
    // The kept raster of this art that is smallest among those at least rw x rh.
    Tex* coveringRaster(uint64_t uid, int rw, int rh);
    void keep(const SvgKey& key, SDL_Texture* tex, RectF shown = {0, 0, 1, 1}, int partW = 0, int partH = 0,
              RectF opaque = {});
    using SvgLru = std::list<std::pair<SvgKey, std::unique_ptr<Tex>>>;
    void evictSvg(SvgLru::iterator it);
    size_t svgBudget() const;
    SDL_Texture* pixelTexture(const Sprite& sp);
    // Software GL lays a texture's pixels out at its first draw, several
    // milliseconds for a screen of them: a new texture is drawn once, a pixel
    // wide and fully transparent, so that art made during a load has paid
    // for it before the curtain opens (the load settles these draws).
    void drawOnceUnseen(SDL_Texture* tex);
    // Draws a blank texture unseen: the driver lets go of the textures destroyed before.
    void letGoOfDropped();
    SDL_Texture* blank_ = nullptr;
    TTF_Font* font(int sizePx, int outlinePx);
    TextTex* textTexture(const std::string& text, int sizePx, int outlinePx, int wrapPx, Align align);
    // The texture a text is drawn from (null: not drawn), and the scale it is
    // drawn at: a larger render of the same words serves a smaller draw.
    TextTex* textTextureFor(const DrawText& t, bool outlineShows, float& scale);
    const std::string& textKeyOf(const std::string& text, int sizePx, int outlinePx, int wrapPx, Align align);
    const std::string& textIdentityOf(const std::string& text, bool wraps, Align align);
    void evictText(std::list<std::pair<std::string, std::unique_ptr<TextTex>>>::iterator it);
    void trimCaches();

    SDL_Renderer* r_;
    SdlRendererOptions opt_;
    bool fontMissing_ = false;
    bool ttfInit_ = false;
    bool polygonTurns_ = false;
    bool drawShownParts_ = false;
    bool software_ = false;  // rounds rectangles to whole pixels
    RenderStats stats_;
    uint64_t frame_ = 0;

    // LRU lists: most recently used at the front.
    SvgLru svgLru_;
    std::unordered_map<SvgKey, SvgLru::iterator, SvgKeyHash> svg_;
    std::unordered_set<uint64_t> svgFailed_;  // uids that did not rasterise, logged once
    std::unordered_map<uint64_t, bool> flat_;   // small art tested for one flat colour
    std::unordered_map<uint64_t, std::vector<std::pair<int, int>>> svgSizes_;  // kept raster sizes by uid
    int outW_ = 0, outH_ = 0;  // the output's size at the last draw
    int listW_ = 0, listH_ = 0;  // the size the list drawn last was laid out for

    std::unordered_map<const PixelImage*, std::unique_ptr<PixelTex>> pixels_;

    std::list<std::pair<std::string, std::unique_ptr<TextTex>>> textLru_;
    std::unordered_map<std::string, decltype(textLru_)::iterator> text_;
    std::string textKey_, textIdentity_;  // textKeyOf's and textIdentityOf's, kept for their room
    struct TextSize {
        int size, outline, wrap;
    };
    // The kept renders of each text, by its words, alignment and wrapping.
    std::unordered_map<std::string, std::vector<TextSize>> textSizes_;

    std::list<std::pair<FontKey, TTF_Font*>> fonts_;  // a few sizes, LRU
    std::vector<SDL_Vertex> meshVertices_;  // scratch for meshes
    std::vector<Shown> shown_;               // findHidden's, for the list being drawn
    std::vector<RectF> occluders_, pieces_, piecesNext_;  // scratch for findHidden
    std::vector<PixelRect> parts_, partsNext_;
    static constexpr size_t kMaxOccluders = 8;
    static constexpr float kMinOccluderArea = 48 * 48;  // screen pixels

    struct TextureDestroyer {
        void operator()(SDL_Texture* t) const;
    };
    // Pictures being made ahead in the background, largest first.
    struct Coming {
        SvgKey key;
        std::string name;
        std::shared_ptr<RasterWorkers::Picture> ticket;
        bool forScene = false;
        RectF shown{0, 0, 1, 1};  // a part: what it holds
        int partW = 0, partH = 0;
        std::unique_ptr<SDL_Texture, TextureDestroyer> tex;  // its bands uploaded so far
        bool broken = false;  // its texture could not be made or written
        OpaqueCells opaque;   // of its bands uploaded so far
    };
    // Puts the picture to the workers, as the part wanted when its art allows.
    Coming order(const Wanted& j, bool urgent, bool forScene);
    static bool serves(const Coming& c, const Wanted& j);
    // The kept part raster that holds the part wanted.
    Tex* keptPart(const Wanted& j);
    // A kept raster that serves the wanted picture: its part, or a raster as large.
    Tex* keptFor(const Wanted& j);
    std::vector<Coming> coming_;
    std::vector<Wanted> missing_;        // scratch for makeMissing
    std::vector<RasterWorkers::Band> bands_;  // scratch for uploadBands
    std::vector<DrawSprite> drawnArt_;   // scratch for makeMissing
    std::unique_ptr<RasterWorkers> workers_;  // last: its threads stop first
};

}  // namespace eng
