// DrawTarget: the blank texture that has the driver let go, colour helpers.
#include "backend/sdl/DrawTarget.h"

#include <SDL.h>

#include <algorithm>

namespace eng {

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
    if (!blank_) return;
    drawOnceUnseen(blank_);
    SDL_RenderFlush(sdl);
}

uint8_t channel(float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

void tint(SDL_Texture* t, Color c) {
    SDL_SetTextureColorMod(t, channel(c.r), channel(c.g), channel(c.b));
    SDL_SetTextureAlphaMod(t, channel(c.a));
}

bool wholeCopy(const DrawSprite& d) {
    return !d.piece && d.size.x > 0 && d.size.y > 0 && std::fmod(d.angle, 360.f) == 0.f &&
           (d.fill == FillMethod::None || d.fillAmount >= 1.f);
}

}  // namespace eng
