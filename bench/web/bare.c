/* The yardstick for the web version's start: the least an SDL WebAssembly
 * page does before its first picture (a window, a renderer, one clear and a
 * present), built with the same SDL and flags as the game. It tells the page
 * when that picture is up. */
#include <SDL.h>
#include <emscripten.h>

static SDL_Renderer* renderer;

static void frame(void) {
    SDL_SetRenderDrawColor(renderer, 0x7a, 0x2e, 0x12, 0xff);
    SDL_RenderClear(renderer);
    SDL_Rect r = {100, 100, 200, 120};
    SDL_SetRenderDrawColor(renderer, 0xf6, 0xe7, 0xc8, 0xff);
    SDL_RenderFillRect(renderer, &r);
    SDL_RenderPresent(renderer);
    EM_ASM({ if (Module.onFirstPicture) Module.onFirstPicture(); });
    emscripten_cancel_main_loop();
}

int main(void) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 1280, 720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    renderer = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : NULL;
    if (!renderer) return 1;
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
