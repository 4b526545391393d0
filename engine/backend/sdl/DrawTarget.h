// What the parts of the SDL renderer share: the SDL_Renderer they draw into,
// the frame being drawn, the sizes of the output and of the list, and the
// counters tests and benchmarks read. Depends on SDL2.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/Math.h"
#include "render/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace eng {

// Counters for tests and benchmarks.
struct RenderStats {
    uint64_t frames = 0;
    uint64_t drawCalls = 0;          // items of the lists drawn
    uint64_t svgRasterisations = 0;  // SVG -> texture (cache misses)
    uint64_t pixelUploads = 0;       // PixelImage -> texture
    uint64_t textRenders = 0;        // text -> texture (cache misses)
    uint64_t hiddenDraws = 0;        // items not drawn: opaque art drawn above hides them
    uint64_t clippedDraws = 0;       // pictures drawn only as far as they show
    double screensFilled = 0;        // pixels drawn over, in screens (the clear not counted)
    size_t svgCacheBytes = 0, textCacheBytes = 0;
};

struct DrawTarget {
    explicit DrawTarget(SDL_Renderer* renderer);
    ~DrawTarget();
    DrawTarget(const DrawTarget&) = delete;
    DrawTarget& operator=(const DrawTarget&) = delete;

    SDL_Renderer* sdl;
    bool software = false;  // a software renderer: rounds rectangles to whole pixels
    uint64_t frame = 0;     // the frame being drawn (or drawn last)
    int outW = 0, outH = 0;    // the output's size at the last draw
    int listW = 0, listH = 0;  // the size the list drawn last was laid out for
    RenderStats stats;

    // Software GL lays a texture's pixels out at its first draw, several
    // milliseconds for a screen of them: a new texture is drawn once, a pixel
    // wide and fully transparent, so that art made during a load has paid
    // for it before the curtain opens (the load settles these draws).
    void drawOnceUnseen(SDL_Texture* tex);
    // Draws a blank texture unseen: the driver lets go of the textures destroyed before.
    void letGoOfDropped();
    // Software GL compiles its drawing code for each kind of draw (texture
    // format, blending) the first time one is drawn, milliseconds each: once,
    // behind a closed curtain, every kind the game draws is drawn a pixel
    // wide, so that no frame the player sees waits for it. Not on software
    // renderers, which compile nothing.
    void warmUp();
    // Counts the pixels a draw covers: the rectangle clipped to the screen,
    // times the share of it the draw covers (a turned or cut shape).
    void filled(float x, float y, float w, float h, float share = 1);
    // A w x h rectangle at (x, y) turned by `angle` degrees about (x + cx, y + cy).
    void filledTurned(float x, float y, float w, float h, float cx, float cy, float angle);
    // Triangles of vertices (`n` indices into `v`).
    void filledTriangles(const SDL_Vertex* v, const int* idx, int n);
    // The blank texture goes with the others (the device lost them).
    void releaseTextures();

private:
    SDL_Texture* blank_ = nullptr;
    bool warm_ = false;
};

// A colour channel of 0..1 as SDL's 0..255.
uint8_t channel(float v);
// Names what the texture holds ("art", "text", "paint"), for tools that look
// at where a running game's memory goes (bench/draw_log.cpp reads it).
void nameTexture(SDL_Texture* t, const char* what);
// The texture drawn in this colour (its alpha included).
void tint(SDL_Texture* t, Color c);
// Screen angle (counter-clockwise, degrees) to SDL's clockwise degrees.
inline double sdlAngle(float ccwDegrees) { return -double(ccwDegrees); }
inline bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// Drawn as one plain copy: unturned, unflipped, not cut by a fill.
bool wholeCopy(const DrawSprite& d);

}  // namespace eng
