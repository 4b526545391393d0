// A fast run seen on the page: now and then the world, as the last frame
// stepped left it, is drawn into the page's canvas (at half size: its art is
// quick to make). Drawing only reads the world, so the run is the same with
// and without it. Included by WebLoop.h in the web build only.
#pragma once
#include <SDL.h>
#include <emscripten.h>

#include <memory>

#include "Engine.h"
#include "backend/sdl/SdlRenderer.h"
#include "core/Log.h"
#include "render/DrawList.h"
#include "render/DrawSystem.h"

// clang-format off
EM_JS(void, pizzaCanvasFillsPage, (), {
    // SDL sizes the canvas's box to its window; the page's style fills the screen instead.
    if (Module.canvas) { Module.canvas.style.width = ""; Module.canvas.style.height = ""; }
});
// clang-format on

namespace {

class PageView {
public:
    static constexpr double kEveryMs = 250;

    ~PageView() {
        renderer_.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (window_) SDL_DestroyWindow(window_);
    }

    // Draws the world when the last view is old enough (always when `now`).
    void draw(eng::Engine& e, bool now = false) {
        const double at = emscripten_get_now();
        if (broken_ || (!now && at < next_)) return;
        next_ = at + kEveryMs;
        if (!renderer_ && !open(e)) return;
        e.draw().build(list_, e.platform().width(), e.platform().height());
        renderer_->draw(list_);
        renderer_->present();
    }

private:
    bool open(eng::Engine& e) {
        broken_ = true;  // one try
        const int w = std::max(1, e.platform().width() / 2), h = std::max(1, e.platform().height() / 2);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        window_ = SDL_CreateWindow("Pizza Counter", 0, 0, w, h, 0);
        sdl_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (!sdl_) {
            eng::logWarning(std::string("the run is not shown on the page: ") + SDL_GetError());
            return false;
        }
        pizzaCanvasFillsPage();
        eng::SdlRendererOptions ro;
        ro.rasterThreads = eng::RasterThreads::DrawingThread;
        ro.readAsset = [&e](const std::string& rel) { return e.platform().readAsset(rel); };
        try {
            renderer_ = std::make_unique<eng::SdlRenderer>(sdl_, std::move(ro));
        } catch (const std::exception& ex) {
            eng::logWarning(std::string("the run is not shown on the page: ") + ex.what());
            return false;
        }
        broken_ = false;
        return true;
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<eng::SdlRenderer> renderer_;
    eng::DrawList list_;
    double next_ = 0;
    bool broken_ = false;
};

}  // namespace
