// eng::Renderer over any SDL_Renderer (a window's, or a software renderer on a
// surface for headless runs): draws a DrawList item by item. Its parts, each
// in a file of its own: the kept rasters of vector art (RasterCache), the
// rasters made on worker threads (RasterMaker), what opaque art hides
// (HiddenArt), texts and the font (TextCache), paint layers (PixelTextures).
// Depends on SDL2, SDL2_image, SDL2_ttf.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/sdl/DrawTarget.h"
#include "backend/sdl/HiddenArt.h"
#include "backend/sdl/PixelTextures.h"
#include "backend/sdl/RasterCache.h"
#include "backend/sdl/RasterMaker.h"
#include "backend/sdl/TextCache.h"
#include "platform/Platform.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Rect;
struct SDL_FRect;

namespace eng {

using AssetReader = std::function<std::optional<std::vector<uint8_t>>(const std::string& relPath)>;

struct SdlRendererOptions {
    // Reads the font file (and nothing else) when fontBytes is empty; a missing
    // or unreadable font is then an AssetError.
    AssetReader readAsset;
    std::string fontPath = "fonts/DejaVuSans-Bold.ttf";
    std::vector<uint8_t> fontBytes;  // the font itself; wins over readAsset
    // Texture bytes kept for rasterised art besides what the scene loaded last
    // made ahead; 0: room for RasterCache::kArtScreens screens of pixels at
    // the output's size.
    size_t svgCacheBytes = 0;
    // Texture bytes kept for texts rendered while drawing, besides those
    // rendered ahead for the scene and those the frame draws.
    size_t textCacheBytes = size_t(1) << 20;
    // Turned sprites as textured polygons instead of SDL_RenderCopyExF; unset:
    // only on software renderers, which turn a copy by rotating a whole surface.
    std::optional<bool> polygonTurns;
    // Art that opaque art drawn above it hides is not drawn (false: everything is).
    bool skipHidden = true;
    // A picture partly hidden that way is drawn only as far as it shows;
    // unset: not on software renderers, whose scaled copy of a part of a
    // texture may land its texels a fraction of a pixel off the whole copy's.
    std::optional<bool> drawShownParts;
    // A plain copy of art with clear margins is drawn only over the box
    // around its ink (a texel wider); unset: not on software renderers (see
    // drawShownParts).
    std::optional<bool> cutClearMargins;
    // Where pictures are rasterised: worker threads, or this thread alone
    // (art made ahead then in slices: makesArtInSlices).
    RasterThreads rasterThreads = RasterThreads::Workers;
    // Veils over an opaque backdrop are folded into it where nothing else
    // lies between them (see SdlRenderer::findVeils); unset: not on software
    // renderers (see drawShownParts).
    std::optional<bool> foldVeils;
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
    Vec2 measureText(const std::string& text, float sizePx) override { return text_.measure(text, sizePx); }

    // The frame drawn last as RGBA rows, top to bottom (same rule as saveScreenshot).
    std::optional<PixelImage> readPixels();
    const RenderStats& stats() const { return target_.stats; }
    RenderCounters counters() const override {
        const RenderStats& s = target_.stats;
        return {s.drawCalls,     s.svgRasterisations, s.textRenders,   s.pixelUploads,
                s.screensFilled, s.svgCacheBytes,     rasters_.aheadBytes(), s.textCacheBytes};
    }
    // Forgets every cached texture (the device lost them); they are made again.
    void releaseTextures();
    SDL_Renderer* sdl() const { return target_.sdl; }

    // Rasterises ahead (on worker threads, uploaded here) every picture of the
    // list at the largest size it is given (see RasterMaker::prepare); a
    // pixel image gets its texture made and its pixels uploaded.
    void prepare(const std::vector<DrawSprite>& art, bool dropOthers) override;
    // The same on worker threads in the background: finished pictures are
    // uploaded at the start of the next frames, about a screen of pixels a
    // frame; a frame that draws one before it is uploaded waits for it (or
    // makes it) first.
    void prepareInBackground(const std::vector<DrawSprite>& art) override;
    bool artReady(const DrawSprite& art) override;
    // Pictures made ahead in the background that are not uploaded yet.
    size_t artComing() const { return maker_.inProgress(); }
    bool makesArtInSlices() const override { return maker_.where() == RasterThreads::DrawingThread; }
    void prepareInSlices(const std::vector<DrawSprite>& art) override;
    bool makeAhead(double ms) override { return maker_.makeAhead(ms); }
    // On the drawing thread alone: the milliseconds of each frame spent on
    // art made in the background.
    static constexpr double kBackgroundSliceMs = 4;
    // On one thread: pictures made one by one before a frame, at most.
    static constexpr int kMostMadeInAFrame = 64;
    // Pictures started before this renderer was made (SdlPlatform starts the
    // first frame's while it opens the renderer): taken over as art coming.
    void adopt(std::unique_ptr<RasterWorkers> workers, std::vector<StartedRaster> pictures) {
        maker_.adopt(std::move(workers), std::move(pictures));
    }
    // See TextCache::prepare.
    void prepareText(const std::vector<DrawText>& texts, bool dropOthers) override { text_.prepare(texts, dropOthers); }
    // Software GL draws what it is given only when the frame is shown or
    // read: one pixel read back has it draw everything queued so far now.
    void settle() override;

private:
    static std::vector<uint8_t> fontOf(SdlRendererOptions& opt);
    // A load: the paint and pixel images' textures the new scene does not name go.
    void dropPixelsNotIn(const std::vector<DrawSprite>& art);
    void drawSprite(const DrawSprite& s);
    void drawPiece(const DrawSprite& s);
    void drawPolygon(SDL_Texture* tex, const Vec2* uv, int n, const DrawSprite& d, float w, float h, float px,
                     float py);
    void drawMesh(const DrawList& list, const DrawMesh& m);
    void drawText(const DrawText& t);
    void drawRect(const DrawRect& r);
    // Veils -- flat colours over the whole screen, a dim behind a dialog --
    // above an opaque backdrop cost a screen of pixels each. Where nothing
    // else lies between the backdrop and the last veil, what they make of it
    // is the backdrop's texels times what they let through plus what they
    // lay on black: the frame is cleared to the latter and the backdrop added
    // there at the former, and the veils are drawn only over the rest (the
    // boxes of what lies between), at the same texel edges. False when the
    // list has no such veils (or what lies between cannot be bounded).
    bool findVeils(const DrawList& list);
    bool isVeil(const DrawItem& item, Color& out);
    // The screen rectangle an item may draw on (empty when it draws nothing);
    // false when not known.
    bool screenBounds(const DrawList& list, const DrawItem& item, RectF& out);
    void drawFoldedBackdrop();
    void drawVeil(size_t k);
    bool textBounds(const DrawText& t, RectF& out);
    // Draws the sprite from a raster of the part the screen shows, when one
    // is kept that covers what this draw shows; false: draw it whole.
    bool drawShownPart(const DrawSprite& d, float w, float h);
    // A plain copy from its kept raster (only over the box around its ink
    // when that saves enough); false: it has none kept.
    bool drawPlacedCopy(const DrawSprite& d);
    // The copy itself, only over its ink (see inkedRects).
    void drawPlaced(const RasterCache::PlacedCopy& p, Color color);
    // Whether the texels [u0, u1) x [v0, v1) of a raster copy as opaque, the
    // reach of filtering included.
    static bool opaqueOver(const RasterCache::KeptRaster& raster, int texW, int texH, float u0, float v0, float u1, float v1);
    // Copies from a kept raster: without blending when the texels copied are
    // opaque and drawn opaque (the same pixels, less work per pixel).
    void copyRaster(const RasterCache::KeptRaster& raster, Color tintColor, const SDL_Rect& src, const SDL_FRect& dst);
    // The texels of a placed copy that are not clear, a texel wider.
    static PixelRect inkTexels(const RasterCache::PlacedCopy& p);
    // The texel rectangles of a placed copy worth drawing: its patches of
    // ink when they leave out enough of the box around its ink, else that
    // box (with `wholeWhenMost`, the whole copy when the box is most of it);
    // none when it is clear all over.
    void inkedRects(const RasterCache::PlacedCopy& p, bool wholeWhenMost, std::vector<PixelRect>& out) const;
    static constexpr float kPatchShare = 0.8f;
    // Only the texels of a partly hidden copy that show.
    void drawCopyParts(const DrawSprite& d, const HiddenArt::ItemShows& shows);
    // A hidden item's texture is still in use (and a pixel image uploaded).
    void touch(const DrawItem& item);
    SDL_Texture* textureOf(const Sprite& sp, float w, float h) {
        return sp.pixels ? pixels_.textureOf(sp) : sp.svg ? rasters_.textureFor(sp, w, h) : nullptr;
    }

    SdlRendererOptions opt_;
    bool ownFont_;  // read through readAsset: it must open
    bool polygonTurns_ = false;
    bool cutMargins_ = false;
    DrawTarget target_;
    RasterCache rasters_;
    PixelTextures pixels_;
    TextCache text_;
    HiddenArt hidden_;
    std::vector<SDL_Vertex> meshVertices_;  // scratch for meshes
    std::vector<PixelRect> inkRects_;       // scratch for a copy's patches
    bool foldVeils_ = false;
    struct Veils {
        size_t backdrop = 0, last = 0;
        std::vector<size_t> veils;  // their items, in order
        std::vector<Color> colors;  // and their colours (alpha included)
        RasterCache::PlacedCopy copy;  // the backdrop's
        Color tint;                    // and its colour
        Color clear;                   // what the veils lay over black
        uint8_t through = 255;         // the share of the backdrop they let through
        std::vector<PixelRect> under, folded, plain, scratch, plainNext;  // backdrop texels: under what lies between, the rest, what shows of each
        std::vector<std::vector<PixelRect>> veilUnder;  // per veil: where it is drawn
    } veils_;
    RasterMaker maker_;  // last: its threads stop first
};

}  // namespace eng
