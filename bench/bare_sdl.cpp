// The yardstick for the game's benchmarks: the least an SDL program can do to
// show the same art in the same window. It opens a 1280x720 window the way the
// game does and prints one JSON line: its frame times and its peak memory.
//
// Replaying the game's own draw calls (a log written by draw_log, see
// bench/draw_log.cpp): it makes textures of the same sizes, blend and scale
// modes (the first frame's with the same pixels), and draws the picked frames'
// calls in turn, each with its colour, alpha, source and target.
//   bare_sdl --replay LOG [--pick F,F,...] [--first F,F,F] [--frames N]
//   bare_sdl --replay LOG --start [--shot FILE.png]       the first frame, shown once
// Each copy with its texture's blend and scale modes as the game had them
// then, each upload again (pixels of its own, the same rectangle). Before the
// frames, as a load behind a curtain would, it has the driver ready: every
// kind of draw done once and every texture drawn once, a pixel wide and
// clear, then one pixel read back; and its window has shown a few frames. With --first, the frames that first
// showed a loaded scene (the draw log marks them) are drawn first, once each
// and timed on their own (first_ms), then the picked ones; the median is of
// the picked ones alone; cpu_ms is the median of the drawing thread's own CPU
// time a frame (with LP_NUM_THREADS=0 software GL draws on that thread: the
// frame's work, whatever else the machine is doing).
//
// Holding textures only (what a share of the game's memory costs): the
// textures listed in FILE, one "W H FORMAT" a line, each made, filled and
// drawn once unseen; it prints the memory it then holds.
//   bare_sdl --hold FILE [--size WxH]
//
// Drawing SVG files instead: it rasterises the files it is given once at the
// size they are drawn and draws them all every frame.
//   bare_sdl [--frames N] [--size WxH] [--scale K] FILE.svg...
// K: screen pixels per art pixel (default: the screen height over 1080, the
// game's UI canvas). With --frames 1 and no art it is a bare window's start.
#include <SDL.h>
#include <SDL_image.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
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

// A window and a renderer the way the game makes them: an accelerated renderer
// (the software one where there is none).
bool openWindow(int width, int height, bool vsync, SDL_Window*& win, SDL_Renderer*& r) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return false;
    }
    win = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                           SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0)) : nullptr;
    if (win && !r) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!r) std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
    return r != nullptr;
}

void closeWindow(SDL_Window* win, SDL_Renderer* r) {
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
    SDL_Quit();
}

// A frame starts: the clock is read, the window's events taken (the game's
// frame takes its events too).
std::chrono::steady_clock::time_point frameBegins() {
    const auto t0 = std::chrono::steady_clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {}
    return t0;
}

// A frame's time since t0; with more frames to come, the rest of a 60 Hz
// frame waits, as the game's does.
void frameDone(std::vector<double>& ms, std::chrono::steady_clock::time_point t0, int frames) {
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (frames > 1) SDL_Delay(Uint32(std::max(0.0, 1000.0 / 60.0 - ms.back())));
}

double medianOf(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The drawing thread's own CPU time (with software GL drawing on it, the frame's work).
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double peakRssMb() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_maxrss) / 1024.0;  // Linux reports kilobytes
}

// ---------------------------------------------------------------- replay

struct LoggedTexture {
    int w = 0, h = 0, blend = 0, scale = 1;
    Uint32 format = SDL_PIXELFORMAT_RGBA32;
    std::vector<Uint8> rgba;
};

struct LoggedFrame {
    long index = 0;
    std::vector<int> textures;
    std::vector<std::pair<char, std::vector<double>>> ops;
};

struct DrawLog {
    std::map<int, LoggedTexture> textures;
    std::vector<LoggedFrame> frames;
    int width = 1280, height = 720;
};

// Reads the frames asked for (all when `picks` is empty).
bool readLog(const char* path, const std::vector<long>& picks, DrawLog& log) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::string line;
    LoggedFrame* now = nullptr;
    bool keep = false;
    auto wanted = [&](long index) { return picks.empty() || std::find(picks.begin(), picks.end(), index) != picks.end(); };
    int c;
    while (true) {
        line.clear();
        while ((c = std::fgetc(f)) != EOF && c != '\n') line.push_back(char(c));
        if (c == EOF && line.empty()) break;
        std::istringstream in(line);
        char kind = 0;
        in >> kind;
        if (kind == 'F') {
            long index = 0, rss = 0;
            in >> index >> rss >> log.width >> log.height;
            keep = wanted(index);
            now = nullptr;
            if (keep) {
                log.frames.emplace_back();
                now = &log.frames.back();
                now->index = index;
            }
        } else if (kind == 'N' || kind == 'Y' || kind == 'X') {
            continue;  // a texture's life: for holding, not for drawing
        } else if (kind == 'T') {
            int id = 0, pixels = 0;
            LoggedTexture t;
            in >> id >> t.w >> t.h >> t.blend >> t.scale >> pixels;
            if (Uint32 format = 0; in >> format && format) t.format = format;
            if (keep) {
                auto& kept = log.textures[id];
                std::vector<Uint8> rgba = std::move(kept.rgba);
                kept = t;
                kept.rgba = std::move(rgba);
                now->textures.push_back(id);
            }
        } else if (kind == 'P') {
            int id = 0;
            size_t n = 0;
            in >> id >> n;
            std::vector<Uint8> rgba(n);
            if (std::fread(rgba.data(), 1, n, f) != n) break;
            std::fgetc(f);  // the line's end
            if (keep) log.textures[id].rgba = std::move(rgba);
        } else if (kind && kind != 'E' && now) {
            std::vector<double> v;
            double x;
            while (in >> x) v.push_back(x);
            now->ops.emplace_back(kind, std::move(v));
        }
    }
    std::fclose(f);
    return true;
}

Uint8 byte(double v) { return Uint8(std::clamp(int(v), 0, 255)); }

void drawFrame(SDL_Renderer* r, const LoggedFrame& frame, const std::map<int, SDL_Texture*>& tex) {
    auto texture = [&](double id) -> SDL_Texture* {
        auto it = tex.find(int(id));
        return it == tex.end() ? nullptr : it->second;
    };
    static std::vector<SDL_Vertex> verts;
    static std::vector<int> idx;
    static std::vector<Uint8> upload;
    for (const auto& [kind, v] : frame.ops) {
        if (kind == 'U' && v.size() >= 5) {
            SDL_Texture* t = texture(v[0]);
            const int w = int(v[3]), h = int(v[4]);
            if (!t || w <= 0 || h <= 0) continue;
            upload.resize(size_t(w) * size_t(h) * 4, 0x80);
            const SDL_Rect rect{int(v[1]), int(v[2]), w, h};
            SDL_UpdateTexture(t, &rect, upload.data(), w * 4);
            continue;
        }
        if (kind == 'C' && v.size() >= 4) {
            SDL_SetRenderDrawColor(r, byte(v[0]), byte(v[1]), byte(v[2]), byte(v[3]));
            SDL_RenderClear(r);
        } else if (kind == 'S' && v.size() >= 2) {
            SDL_RenderSetScale(r, float(v[0]), float(v[1]));
        } else if (kind == 'K' && v.size() >= 17) {
            SDL_Texture* t = texture(v[0]);
            if (!t) continue;
            SDL_SetTextureColorMod(t, byte(v[13]), byte(v[14]), byte(v[15]));
            SDL_SetTextureAlphaMod(t, byte(v[16]));
            if (v.size() >= 19) {
                SDL_SetTextureBlendMode(t, SDL_BlendMode(int(v[17])));
                SDL_SetTextureScaleMode(t, SDL_ScaleMode(int(v[18])));
            }
            SDL_Rect src{int(v[1]), int(v[2]), int(v[3]), int(v[4])};
            SDL_FRect dst{float(v[5]), float(v[6]), float(v[7]), float(v[8])};
            const SDL_FRect* d = v[7] < 0 ? nullptr : &dst;
            SDL_FPoint center{float(v[10]), float(v[11])};
            if (v[9] != 0 || v[12] != 0)
                SDL_RenderCopyExF(r, t, &src, d, v[9], &center, SDL_RendererFlip(int(v[12])));
            else
                SDL_RenderCopyF(r, t, &src, d);
        } else if (kind == 'G' && v.size() >= 8) {
            SDL_Texture* t = v[0] != 0 ? texture(v[0]) : nullptr;
            if (v[0] != 0 && !t) continue;
            size_t nv = size_t(v[1]), ni = size_t(v[2]);
            if (v.size() < 8 + nv * 8 + ni) continue;
            verts.resize(nv);
            for (size_t k = 0; k < nv; ++k) {
                const double* q = &v[8 + k * 8];
                verts[k] = SDL_Vertex{{float(q[0]), float(q[1])}, {byte(q[2]), byte(q[3]), byte(q[4]), byte(q[5])},
                                      {float(q[6]), float(q[7])}};
            }
            idx.resize(ni);
            for (size_t k = 0; k < ni; ++k) idx[k] = int(v[8 + nv * 8 + k]);
            if (t) {
                SDL_SetTextureColorMod(t, byte(v[3]), byte(v[4]), byte(v[5]));
                SDL_SetTextureAlphaMod(t, byte(v[6]));
                SDL_SetTextureBlendMode(t, SDL_BlendMode(int(v[7])));
            } else {
                SDL_SetRenderDrawBlendMode(r, SDL_BlendMode(int(v[7])));
            }
            SDL_RenderGeometry(r, t, verts.data(), int(nv), ni ? idx.data() : nullptr, int(ni));
        } else if (kind == 'R' && v.size() >= 9) {
            SDL_SetRenderDrawBlendMode(r, SDL_BlendMode(int(v[8])));
            SDL_SetRenderDrawColor(r, byte(v[4]), byte(v[5]), byte(v[6]), byte(v[7]));
            SDL_FRect rect{float(v[0]), float(v[1]), float(v[2]), float(v[3])};
            SDL_RenderFillRectF(r, &rect);
        }
    }
}

// Resident and private megabytes, from the kernel's sum of the process's mappings.
void memoryMb(double& resident, double& priv) {
    long rss = 0, p = 0;
    if (FILE* f = std::fopen("/proc/self/smaps_rollup", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            long kb = 0;
            if (std::sscanf(line, "Rss: %ld", &kb) == 1) rss = kb;
            else if (std::sscanf(line, "Private_Clean: %ld", &kb) == 1 || std::sscanf(line, "Private_Dirty: %ld", &kb) == 1)
                p += kb;
        }
        std::fclose(f);
    }
    resident = double(rss) / 1024.0;
    priv = double(p) / 1024.0;
}

double residentMb() {
    double rss = 0, priv = 0;
    memoryMb(rss, priv);
    return rss;
}

// Makes the textures listed in `path` ("W H FORMAT" a line), fills each and
// draws it once unseen, then prints what the process holds (the count is of
// the listed textures).
int hold(const char* path, int width, int height) {
    std::vector<LoggedTexture> list;
    std::ifstream in(path);
    for (LoggedTexture t; in >> t.w >> t.h >> t.format;) list.push_back(t);
    SDL_Window* win = nullptr;
    SDL_Renderer* r = nullptr;
    if (!openWindow(width, height, false, win, r)) return 2;
    std::vector<SDL_Texture*> made;
    std::vector<Uint8> filler;
    double textureMb = 0;
    const SDL_Rect pixel{0, 0, 1, 1};
    // A texel of each format the game draws comes first, so that what the
    // driver makes once for drawing at all (its compiled drawing code) is
    // held by every run alike, the emptiest too.
    for (Uint32 format : {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ARGB8888}) {
        SDL_Texture* tex = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STATIC, 1, 1);
        const Uint32 texel = 0;
        if (!tex) continue;
        SDL_UpdateTexture(tex, nullptr, &texel, 4);
        for (SDL_BlendMode mode : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_NONE}) {
            SDL_SetTextureBlendMode(tex, mode);
            SDL_RenderCopy(r, tex, nullptr, &pixel);
        }
        made.push_back(tex);
    }
    for (const LoggedTexture& t : list) {
        SDL_Texture* tex = t.w > 0 && t.h > 0 ? SDL_CreateTexture(r, t.format, SDL_TEXTUREACCESS_STATIC, t.w, t.h) : nullptr;
        if (!tex) continue;
        filler.assign(size_t(t.w) * size_t(t.h) * 4, 0xc0);
        SDL_UpdateTexture(tex, nullptr, filler.data(), t.w * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(tex, 0);
        SDL_RenderCopy(r, tex, nullptr, &pixel);  // laid out by the driver, as a drawn texture is
        made.push_back(tex);
        textureMb += double(t.w) * double(t.h) * 4 / (1024.0 * 1024.0);
    }
    std::vector<Uint8>().swap(filler);
    for (int f = 0; f < 3; ++f) {
        frameBegins();
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
    }
    double rss = 0, priv = 0;
    memoryMb(rss, priv);
    std::printf("{\"textures\": %zu, \"texture_mb\": %.2f, \"rss_mb\": %.2f, \"private_mb\": %.2f}\n", made.size() - 2,
                textureMb, rss, priv);
    std::fflush(stdout);
    for (SDL_Texture* t : made) SDL_DestroyTexture(t);
    closeWindow(win, r);
    return 0;
}

// What a load does behind its curtain before the first frame shows: every
// kind of draw the replay makes is done once (the driver compiles its drawing
// code for each), every texture drawn once a pixel wide and clear (the driver
// lays its pixels out at its first draw), then one pixel is read back so that
// all of it is done now.
void readyTheDriver(SDL_Renderer* r, const std::map<int, SDL_Texture*>& tex) {
    const SDL_Rect pixel{0, 0, 1, 1};
    const SDL_FRect fpixel{0, 0, 1, 1};
    for (Uint32 format : {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ARGB8888}) {
        SDL_Texture* t = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STATIC, 1, 1);
        if (!t) continue;
        const Uint32 clear = 0;
        SDL_UpdateTexture(t, nullptr, &clear, 4);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        SDL_SetTextureAlphaMod(t, 0);
        for (SDL_BlendMode mode : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_NONE, SDL_BLENDMODE_ADD}) {
            SDL_SetTextureBlendMode(t, mode);
            SDL_RenderCopy(r, t, nullptr, &pixel);
            SDL_RenderCopyExF(r, t, nullptr, &fpixel, 10, nullptr, SDL_FLIP_NONE);
        }
        const SDL_Vertex v[3] = {{{0, 0}, {255, 255, 255, 0}, {0, 0}}, {{1, 0}, {255, 255, 255, 0}, {1, 0}},
                                 {{0, 1}, {255, 255, 255, 0}, {0, 1}}};
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(r, t, v, 3, nullptr, 0);
        SDL_RenderFlush(r);
        SDL_DestroyTexture(t);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderFillRectF(r, &fpixel);
    for (const auto& [id, t] : tex) {
        Uint8 alpha = 255;
        SDL_GetTextureAlphaMod(t, &alpha);
        SDL_SetTextureAlphaMod(t, 0);
        SDL_RenderCopy(r, t, nullptr, &pixel);
        SDL_SetTextureAlphaMod(t, alpha);
    }
    Uint32 read = 0;
    SDL_RenderReadPixels(r, &pixel, SDL_PIXELFORMAT_RGBA32, &read, 4);
    // The window has been up a while, as the game's has at a load: its first
    // presents (the window mapped, its buffers made) are behind it.
    for (int f = 0; f < 10; ++f) {
        frameBegins();
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        SDL_Delay(16);
    }
}

int replay(const char* path, const std::vector<long>& picks, const std::vector<long>& firsts, int frames, bool start,
           const char* shot) {
    DrawLog log;
    std::vector<long> wanted = start ? std::vector<long>{0} : picks;
    if (!start) wanted.insert(wanted.end(), firsts.begin(), firsts.end());
    if (!readLog(path, wanted, log) || log.frames.empty()) {
        std::fprintf(stderr, "bare_sdl: %s: no frames to replay\n", path);
        return 2;
    }
    SDL_Window* win = nullptr;
    SDL_Renderer* r = nullptr;
    if (!openWindow(log.width, log.height, false, win, r)) return 2;
    std::map<int, SDL_Texture*> tex;
    double textureMb = 0;
    std::vector<Uint8> filler;
    for (auto& [id, t] : log.textures) {
        if (t.w <= 0 || t.h <= 0) continue;
        SDL_Texture* made = SDL_CreateTexture(r, t.format, SDL_TEXTUREACCESS_STATIC, t.w, t.h);
        if (!made) continue;
        const size_t bytes = size_t(t.w) * size_t(t.h) * 4;
        if (t.rgba.size() != bytes) {
            filler.assign(bytes, 0xc0);  // pixels of its own: what it draws costs the same
            SDL_UpdateTexture(made, nullptr, filler.data(), t.w * 4);
        } else {
            // The log holds RGBA bytes; the texture takes them in its own format.
            if (t.format != SDL_PIXELFORMAT_RGBA32)
                SDL_ConvertPixels(t.w, t.h, SDL_PIXELFORMAT_RGBA32, t.rgba.data(), t.w * 4, t.format, t.rgba.data(), t.w * 4);
            SDL_UpdateTexture(made, nullptr, t.rgba.data(), t.w * 4);
        }
        SDL_SetTextureBlendMode(made, SDL_BlendMode(t.blend));
        SDL_SetTextureScaleMode(made, SDL_ScaleMode(t.scale));
        tex[id] = made;
        textureMb += double(bytes) / (1024.0 * 1024.0);
    }
    std::vector<Uint8>().swap(filler);
    if (start) frames = 1;
    // The frames that first show the scene, then the picked ones.
    std::vector<const LoggedFrame*> first, picked;
    for (const LoggedFrame& f : log.frames) {
        const bool isFirst = std::find(firsts.begin(), firsts.end(), f.index) != firsts.end();
        if (isFirst) first.push_back(&f);
        if (!isFirst || picks.empty() || std::find(picks.begin(), picks.end(), f.index) != picks.end()) picked.push_back(&f);
    }
    if (picked.empty()) picked = first;
    if (!start) readyTheDriver(r, tex);
    std::vector<double> firstMs, ms, cpu;
    for (const LoggedFrame* f : first) {
        auto t0 = frameBegins();
        drawFrame(r, *f, tex);
        SDL_RenderPresent(r);
        frameDone(firstMs, t0, 2);
    }
    ms.reserve(size_t(frames));
    for (int f = 0; f < frames; ++f) {
        auto t0 = frameBegins();
        const double c0 = threadCpuMs();
        drawFrame(r, *picked[size_t(f) % picked.size()], tex);
        if (shot && f == 0) {
            // What the first frame shows, to be looked at beside the game's.
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, log.width, log.height, 32, SDL_PIXELFORMAT_RGBA32);
            if (s && SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0) IMG_SavePNG(s, shot);
            SDL_FreeSurface(s);
        }
        SDL_RenderPresent(r);
        cpu.push_back(threadCpuMs() - c0);
        frameDone(ms, t0, frames);
    }
    std::string firstList;
    for (double m : firstMs) firstList += (firstList.empty() ? "" : ", ") + std::to_string(m);
    std::printf("{\"first_ms\": [%s], \"cpu_ms\": %.3f, \"frames\": %d, \"picked\": %zu, \"textures\": %zu, \"texture_mb\": %.2f, \"median_ms\": %.3f, "
                "\"worst_ms\": %.3f, \"rss_mb\": %.2f, \"peak_rss_mb\": %.2f}\n",
                firstList.c_str(), medianOf(cpu), frames, picked.size(), tex.size(), textureMb, medianOf(ms), *std::max_element(ms.begin(), ms.end()),
                residentMb(), peakRssMb());
    std::fflush(stdout);
    for (auto& [id, t] : tex) SDL_DestroyTexture(t);
    closeWindow(win, r);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* replayLog = nullptr;
    const char* holdList = nullptr;
    const char* shot = nullptr;
    std::vector<long> picks, firsts;
    bool start = false;
    int replayFrames = 300;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--replay") && i + 1 < argc) replayLog = argv[++i];
        else if (!std::strcmp(argv[i], "--hold") && i + 1 < argc) holdList = argv[++i];
        else if (!std::strcmp(argv[i], "--start")) start = true;
        else if (!std::strcmp(argv[i], "--shot") && i + 1 < argc) shot = argv[++i];
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) replayFrames = std::max(1, std::atoi(argv[i + 1]));
        else if ((!std::strcmp(argv[i], "--pick") || !std::strcmp(argv[i], "--first")) && i + 1 < argc) {
            std::vector<long>& into = !std::strcmp(argv[i], "--pick") ? picks : firsts;
            std::istringstream in(argv[++i]);
            std::string one;
            while (std::getline(in, one, ',')) into.push_back(std::atol(one.c_str()));
        }
    }
    if (replayLog) return replay(replayLog, picks, firsts, replayFrames, start, shot);

    int frames = 300, width = 1280, height = 720;
    if (holdList) {
        for (int i = 1; i + 1 < argc; ++i)
            if (!std::strcmp(argv[i], "--size")) std::sscanf(argv[i + 1], "%dx%d", &width, &height);
        return hold(holdList, width, height);
    }
    double scale = -1;
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--scale") && i + 1 < argc) scale = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--size") && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &width, &height);
        else files.push_back(argv[i]);
    }
    if (scale <= 0) scale = double(height) / 1080.0;
    SDL_Window* win = nullptr;
    SDL_Renderer* r = nullptr;
    if (!openWindow(width, height, true, win, r)) return 2;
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
        auto t0 = frameBegins();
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
        frameDone(ms, t0, frames);
    }
    std::printf("{\"frames\": %d, \"art\": %zu, \"median_ms\": %.2f, \"worst_ms\": %.2f, \"peak_rss_mb\": %.2f}\n",
                frames, art.size(), medianOf(ms), *std::max_element(ms.begin(), ms.end()), peakRssMb());
    for (Art& a : art) SDL_DestroyTexture(a.tex);
    closeWindow(win, r);
    return 0;
}
