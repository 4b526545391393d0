// DrawTarget: the blank texture that has the driver let go, colour helpers.
#include "backend/sdl/DrawTarget.h"

#include <SDL.h>

#include <algorithm>

namespace eng {

// Keeps an SDL renderer's textures ready and counts what is drawn. The unseen draws use zero alpha
// to move driver work to a chosen moment, while the filled functions draw nothing and just add to
// stats.screensFilled. Turned shapes and triangles are each reduced to a bounding box and the
// share of it they cover, then passed to filled(), which clips to listW by listH, so those sizes
// must be set before anything counts.
DrawTarget::DrawTarget(SDL_Renderer* renderer) : sdl(renderer) {
    SDL_RendererInfo info{};
    software = SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

DrawTarget::~DrawTarget() { releaseTextures(); }

void DrawTarget::releaseTextures() {
    if (blank_) SDL_DestroyTexture(blank_);
    blank_ = nullptr;
}

void DrawTarget::drawOnceUnseen(SDL_Texture* tex) {
    // Every draw sets the texture's tint before it copies; this one leaves it clear.
    const SDL_Rect pixel{0, 0, 1, 1};
    SDL_SetTextureAlphaMod(tex, 0);
    SDL_RenderCopy(sdl, tex, nullptr, &pixel);
    SDL_SetTextureAlphaMod(tex, 255);
}

void DrawTarget::letGoOfDropped() {
    // A GL driver keeps the texture drawn last bound, and its pixels with it,
    // until another is drawn: a blank one is, so that the dropped art's
    // memory is free before the new art's is taken.
    if (!blank_) blank_ = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    // A failed creation leaves blank_ null, so the next call tries again.
    if (!blank_) return;
    drawOnceUnseen(blank_);
    // SDL may hold draws in a batch; without the flush the blank texture might not be bound yet
    // when the caller goes on.
    SDL_RenderFlush(sdl);
}

void DrawTarget::warmUp() {
    if (warm_ || software) return;
    // Set before the draws, so a texture that cannot be made is skipped for good, not retried.
    warm_ = true;
    // The frame drawn next clears what these leave.
    const SDL_Rect pixel{0, 0, 1, 1};
    const SDL_FRect fpixel{0, 0, 1, 1};
    const Uint32 clear = 0;
    for (Uint32 format : {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ARGB8888}) {  // art and paint; text
        SDL_Texture* t = SDL_CreateTexture(sdl, format, SDL_TEXTUREACCESS_STATIC, 1, 1);
        if (!t) continue;
        SDL_UpdateTexture(t, nullptr, &clear, 4);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 0);
        for (SDL_BlendMode mode : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_NONE, SDL_BLENDMODE_ADD}) {
            SDL_SetTextureBlendMode(t, mode);
            SDL_RenderCopy(sdl, t, nullptr, &pixel);
            // The angle makes this a turned copy, which SDL handles apart from the plain one
            // above.
            SDL_RenderCopyExF(sdl, t, nullptr, &fpixel, 10, nullptr, SDL_FLIP_NONE);
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        const SDL_Vertex v[3] = {{{0, 0}, {255, 255, 255, 0}, {0, 0}}, {{1, 0}, {255, 255, 255, 0}, {1, 0}},
                                 {{0, 1}, {255, 255, 255, 0}, {0, 1}}};
        SDL_RenderGeometry(sdl, t, v, 3, nullptr, 0);
        SDL_RenderFlush(sdl);
        SDL_DestroyTexture(t);
    }
    // Plain fills: rectangles and rounded outlines.
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
    SDL_RenderFillRectF(sdl, &fpixel);
    const SDL_Vertex v[3] = {{{0, 0}, {0, 0, 0, 0}, {0, 0}}, {{1, 0}, {0, 0, 0, 0}, {0, 0}}, {{0, 1}, {0, 0, 0, 0}, {0, 0}}};
    SDL_RenderGeometry(sdl, nullptr, v, 3, nullptr, 0);
    SDL_RenderFlush(sdl);
}

// On a 1000 x 500 list, a 200 x 250 rectangle at x = -100 with share 0.5 keeps 100 x 250 pixels
// and adds 0.025 screens.
void DrawTarget::filled(float x, float y, float w, float h, float share) {
    const float screen = float(listW) * float(listH);
    // The negated tests also turn away a NaN width or height.
    if (!(screen > 0) || !(w > 0) || !(h > 0)) return;
    const float x0 = std::max(x, 0.f), y0 = std::max(y, 0.f);
    const float x1 = std::min(x + w, float(listW)), y1 = std::min(y + h, float(listH));
    if (x1 > x0 && y1 > y0) stats.screensFilled += double((x1 - x0) * (y1 - y0) * std::clamp(share, 0.f, 1.f) / screen);
}

// A 100 x 100 square turned 45 degrees has a box about 141 wide, so its share is 0.5. The share is
// taken as even over the box, so a shape partly off screen is an estimate.
void DrawTarget::filledTurned(float x, float y, float w, float h, float cx, float cy, float angle) {
    const float a = angle * kDegToRad, c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    const float bw = w * c + h * s, bh = w * s + h * c;  // the box around it, centred where its centre turns to
    const float ox = x + cx, oy = y + cy, mx = w / 2 - cx, my = h / 2 - cy;
    const float ca = std::cos(a), sa = std::sin(a);
    // With y down, these signs turn counter-clockwise: at 90 degrees a middle right of the pivot
    // lands above it.
    const float mcx = ox + mx * ca + my * sa, mcy = oy - mx * sa + my * ca;
    if (bw > 0 && bh > 0) filled(mcx - bw / 2, mcy - bh / 2, bw, bh, w * h / (bw * bh));
}

// All triangles share one box; overlaps add to the area twice, but filled() caps the share at 1.
// Leftover indices short of a triangle are ignored.
void DrawTarget::filledTriangles(const SDL_Vertex* v, const int* idx, int n) {
    if (n < 3) return;
    auto at = [&](int i, int k) { return k == 0 ? v[idx[i]].position.x : v[idx[i]].position.y; };
    float x0 = at(0, 0), x1 = x0, y0 = at(0, 1), y1 = y0, area = 0;
    for (int i = 0; i + 2 < n; i += 3) {
        const float ax = at(i, 0), ay = at(i, 1), bx = at(i + 1, 0), by = at(i + 1, 1), qx = at(i + 2, 0), qy = at(i + 2, 1);
        // Half the cross product, made positive so that winding does not matter.
        area += std::fabs((bx - ax) * (qy - ay) - (qx - ax) * (by - ay)) / 2;
        x0 = std::min({x0, ax, bx, qx}), x1 = std::max({x1, ax, bx, qx});
        y0 = std::min({y0, ay, by, qy}), y1 = std::max({y1, ay, by, qy});
    }
    const float box = (x1 - x0) * (y1 - y0);
    if (box > 0) filled(x0, y0, x1 - x0, y1 - y0, area / box);
}

// Rounds to nearest: 0.5 gives 127.5, so 128.
uint8_t channel(float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// SDL stores the pointer, not the text, so the string must outlive the texture.
void nameTexture(SDL_Texture* t, const char* what) { SDL_SetTextureUserData(t, const_cast<char*>(what)); }

void tint(SDL_Texture* t, Color c) {
    SDL_SetTextureColorMod(t, channel(c.r), channel(c.g), channel(c.b));
    SDL_SetTextureAlphaMod(t, channel(c.a));
}

// Negative sizes mean a flip and fail here; whole turns such as 720 degrees pass.
bool wholeCopy(const DrawSprite& d) {
    return !d.piece && d.size.x > 0 && d.size.y > 0 && std::fmod(d.angle, 360.f) == 0.f &&
           (d.fill == FillMethod::None || d.fillAmount >= 1.f);
}

}  // namespace eng
