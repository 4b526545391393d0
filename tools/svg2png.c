/* svg2png: rasterise SVG art with the same reader the game uses (SDL_image),
   so what you see in the PNG is what the game draws.
   usage: svg2png in.svg out.png [scale]      (scale 1 = the SVG's own size)
          svg2png --sheet out.png a.svg b.svg ...   contact sheet on a checker */
#include <SDL.h>
#include <SDL_image.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static SDL_Surface *load(const char *path, double scale) {
    SDL_RWops *rw = SDL_RWFromFile(path, "rb");
    if (!rw) { fprintf(stderr, "%s: %s\n", path, SDL_GetError()); return NULL; }
    SDL_Surface *s = IMG_Load_RW(rw, 0);
    if (s && scale != 1.0) {
        SDL_Surface *big;
        SDL_RWseek(rw, 0, RW_SEEK_SET);
        big = IMG_LoadSizedSVG_RW(rw, (int)(s->w * scale), (int)(s->h * scale));
        SDL_FreeSurface(s);
        s = big;
    }
    SDL_RWclose(rw);
    if (!s) fprintf(stderr, "%s: %s\n", path, IMG_GetError());
    return s;
}

int main(int argc, char **argv) {
    SDL_Init(0);
    IMG_Init(IMG_INIT_PNG);
    if (argc >= 3 && strcmp(argv[1], "--sheet") == 0) {
        int n = argc - 3, cols = n < 4 ? n : 4, rows = (n + cols - 1) / cols, cell = 320;
        SDL_Surface *sheet = SDL_CreateRGBSurfaceWithFormat(0, cols * cell, rows * cell, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < sheet->h; y += 16)
            for (int x = 0; x < sheet->w; x += 16) {
                SDL_Rect r = {x, y, 16, 16};
                SDL_FillRect(sheet, &r, ((x + y) / 16) % 2 ? 0xffc8c8c8 : 0xff969696);
            }
        for (int i = 0; i < n; i++) {
            SDL_Surface *s = load(argv[3 + i], 1.0);
            if (!s) continue;
            double k = (double)(cell - 10) / (s->w > s->h ? s->w : s->h);
            SDL_Rect d = {(i % cols) * cell + 5, (i / cols) * cell + 5, (int)(s->w * k), (int)(s->h * k)};
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
            SDL_BlitScaled(s, NULL, sheet, &d);
            SDL_FreeSurface(s);
        }
        return IMG_SavePNG(sheet, argv[2]) == 0 ? 0 : 1;
    }
    if (argc < 3) { fprintf(stderr, "usage: svg2png in.svg out.png [scale]\n"); return 2; }
    SDL_Surface *s = load(argv[1], argc > 3 ? atof(argv[3]) : 1.0);
    if (!s) return 1;
    return IMG_SavePNG(s, argv[2]) == 0 ? 0 : 1;
}
