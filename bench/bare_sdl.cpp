// The yardstick for the game's benchmarks: the least an SDL program can do to
// show the same art in the same window. It opens a 1280x720 window the way the
// game does, rasterises the SVG files it is given once at the size they are
// drawn, draws them all every frame for a number of frames, and prints one
// JSON line: its frame times and its peak memory.
//   bare_sdl [--frames N] [--size WxH] [--scale K] FILE.svg...
// K: screen pixels per art pixel (default: the screen height over 1080, the
// game's UI canvas). With --frames 1 and no art it is a bare window's start.
#include <SDL.h>
#include <SDL_image.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Art {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
};

std::string readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 300, width = 1280, height = 720;
    double scale = -1;
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--scale") && i + 1 < argc) scale = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--size") && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &width, &height);
        else files.push_back(argv[i]);
    }
    if (scale <= 0) scale = double(height) / 1080.0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 2;
    }
    SDL_Window* win = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (win && !r) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 2;
    }
    std::vector<Art> art;
    for (const char* f : files) {
        std::string svg = readFile(f);
        SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
        SDL_Surface* probe = IMG_LoadSVG_RW(rw);  // natural size
        SDL_RWclose(rw);
        if (!probe) continue;
        int w = std::max(1, int(probe->w * scale)), h = std::max(1, int(probe->h * scale));
        SDL_FreeSurface(probe);
        rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
        SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
        if (!s) continue;
        Art a{SDL_CreateTextureFromSurface(r, s), s->w, s->h};
        SDL_FreeSurface(s);
        if (a.tex) art.push_back(a);
    }
    std::vector<double> ms;
    ms.reserve(size_t(frames));
    for (int f = 0; f < frames; ++f) {
        auto t0 = std::chrono::steady_clock::now();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
        SDL_SetRenderDrawColor(r, 40, 30, 20, 255);
        SDL_RenderClear(r);
        for (size_t i = 0; i < art.size(); ++i) {
            // Spread over the window, largest (the background) first as given.
            int x = int((i * 197) % size_t(std::max(1, width - art[i].w / 2)));
            int y = int((i * 113) % size_t(std::max(1, height - art[i].h / 2)));
            if (art[i].w >= width / 2) x = y = 0;
            SDL_Rect dst{x, y, art[i].w, art[i].h};
            SDL_RenderCopy(r, art[i].tex, nullptr, &dst);
        }
        SDL_RenderPresent(r);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (frames > 1) SDL_Delay(std::max(0, 16 - int(ms.back())));
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("{\"frames\": %d, \"art\": %zu, \"median_ms\": %.2f, \"worst_ms\": %.2f, \"peak_rss_mb\": %.2f}\n",
                frames, art.size(), sorted[sorted.size() / 2], sorted.back(), double(ru.ru_maxrss) / 1024.0);
    for (Art& a : art) SDL_DestroyTexture(a.tex);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
