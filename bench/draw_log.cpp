// A listener put between a program and SDL (LD_PRELOAD) that writes down what
// the program asks SDL's renderer to draw, so that bare_sdl can draw exactly
// the same: every texture's size, blend and scale mode, and for every Nth
// presented frame each clear, copy, triangle list and filled rectangle with its
// colour and alpha, plus the process's resident memory at that frame. The
// first frame's textures are written with their pixels too, so that the same
// first picture can be shown. It changes nothing it passes on.
//   PIZZA_DRAW_LOG=FILE       where to write (nothing is written without it)
//   PIZZA_DRAW_LOG_EVERY=N    which frames (default 30: frames 0, 30, 60, ...)
//   PIZZA_DRAW_LOG_PIXELS=0   not the first frame's pixels (the process then
//                             never holds a copy of them: its memory is its own)
// Each copy is written with the texture's blend and scale modes at that moment
// (a renderer may switch them for one copy), each upload in a written frame
// with its rectangle, and every texture's life as it goes: made (its size and
// format), named (the name a program gives it as user data: what it holds)
// and destroyed, so that the textures alive at any frame are known. A frame's
// memory is read from /proc/self/smaps_rollup: resident and private.
// The frames that first show a loaded scene are written too, whatever their
// number: a load ends by reading back one pixel (the renderer settling what
// the load drew), and the frame drawn then and the two after it are written,
// marked with how many frames after the load they are (1 to 3), so that
// bare_sdl can draw the same first frames after making the same textures.
// What the listener itself does costs the program nothing in its frames: the
// memory is read and the file written on a thread of its own (reading
// smaps_rollup walks every mapping of the process, milliseconds for a game).
// The file is lines of words (see bare_sdl.cpp, which reads it).
#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

struct TexInfo {
    int id = 0, w = 0, h = 0;
    Uint32 format = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    std::vector<Uint8> rgba;  // kept until the first frame is written
};

// Writes what the drawing thread hands it, in order, on a thread of its own;
// a frame's line is written with the process's memory as it reads it then.
class Writer {
public:
    struct Chunk {
        std::string before;  // lines that come before the frame's (textures made, named, destroyed)
        bool frame = false;  // a frame to write: its line, then `after`
        long index = 0, afterLoad = 0;
        int w = 0, h = 0;
        std::string after;  // its textures (with pixels, the first frame's)
        std::string ops;    // its ops as written down (see Ops), made into lines here
    };
    explicit Writer(FILE* out) : out_(out), thread_([this] { run(); }) {}
    ~Writer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    void push(Chunk c) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(std::move(c));
        }
        wake_.notify_one();
    }

private:
    void run();
    FILE* out_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Chunk> queue_;
    bool done_ = false;
    std::thread thread_;
};

struct Log {
    FILE* out = nullptr;
    Writer* writer = nullptr;
    long every = 30;
    long frame = 0;
    long afterLoad = 0;  // the frames still to write after a load (its frame and two more)
    int nextId = 1;
    bool firstDone = false;
    std::unordered_map<SDL_Texture*, TexInfo> textures;
    std::string lines;  // texture lines since the last frame was handed to the writer
    std::string ops;  // this frame's, when it is one to write (see Ops)
    std::vector<SDL_Texture*> drawn;  // the textures its ops name
    Uint8 dr = 0, dg = 0, db = 0, da = 255;
    SDL_BlendMode drawBlend = SDL_BLENDMODE_NONE;

    Log() {
        const char* path = std::getenv("PIZZA_DRAW_LOG");
        if (!path || !*path) return;
        out = std::fopen(path, "w");
        if (!out) return;
        if (const char* e = std::getenv("PIZZA_DRAW_LOG_EVERY")) every = std::max(1L, std::atol(e));
        if (const char* p = std::getenv("PIZZA_DRAW_LOG_PIXELS"); p && !std::strcmp(p, "0")) firstDone = true;
        writer = new Writer(out);
    }
    ~Log() {
        if (!out) return;
        if (!lines.empty()) writer->push({std::move(lines), false, 0, 0, 0, 0, {}});
        delete writer;  // writes what is left first
        std::fclose(out);
        writer = nullptr;
        out = nullptr;
    }
    bool writing() const { return out && (frame % every == 0 || afterLoad > 0); }
    TexInfo* tex(SDL_Texture* t) {
        auto it = textures.find(t);
        return it == textures.end() ? nullptr : &it->second;
    }
    int idOf(SDL_Texture* t) {
        TexInfo* i = t ? tex(t) : nullptr;
        return i ? i->id : 0;
    }
};

Log& log() {
    static Log l;
    return l;
}

template <class F>
F real(const char* name) {
    static_assert(sizeof(F) == sizeof(void*));
    void* p = dlsym(RTLD_NEXT, name);
    if (!p) {
        std::fprintf(stderr, "draw_log: no %s in SDL\n", name);
        std::abort();
    }
    F f;
    std::memcpy(&f, &p, sizeof f);
    return f;
}
#define REAL(name) static auto real_##name = real<decltype(&name)>(#name)

// The process's resident and private kilobytes, from the kernel's sum of its mappings.
void memoryKb(long& resident, long& priv) {
    resident = priv = 0;
    FILE* f = std::fopen("/proc/self/smaps_rollup", "r");
    if (!f) return;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        long kb = 0;
        if (std::sscanf(line, "Rss: %ld", &kb) == 1) resident = kb;
        else if (std::sscanf(line, "Private_Clean: %ld", &kb) == 1 || std::sscanf(line, "Private_Dirty: %ld", &kb) == 1)
            priv += kb;
    }
    std::fclose(f);
}

// A frame's ops as the drawing thread writes them down, at the cost of a copy:
// each its kind, how many numbers, the numbers; the writer makes them lines
// ("K 3 0 0 64 64 ..."), which bare_sdl reads.
struct Ops {
    static void begin(std::string& to, char kind, size_t& at) {
        to.push_back(kind);
        at = to.size();
        const uint32_t none = 0;
        to.append(reinterpret_cast<const char*>(&none), sizeof none);
    }
    static void num(std::string& to, double v) { to.append(reinterpret_cast<const char*>(&v), sizeof v); }
    static void end(std::string& to, size_t at) {
        const uint32_t n = uint32_t((to.size() - at - sizeof(uint32_t)) / sizeof(double));
        std::memcpy(&to[at], &n, sizeof n);
    }
    static void one(std::string& to, char kind, std::initializer_list<double> nums) {
        size_t at = 0;
        begin(to, kind, at);
        for (double v : nums) num(to, v);
        end(to, at);
    }
};

void writeOps(const std::string& ops, FILE* out) {
    char buf[32];
    for (size_t at = 0; at + 1 + sizeof(uint32_t) <= ops.size();) {
        std::fputc(ops[at], out);
        uint32_t n = 0;
        std::memcpy(&n, &ops[at + 1], sizeof n);
        at += 1 + sizeof n;
        for (uint32_t k = 0; k < n && at + sizeof(double) <= ops.size(); ++k, at += sizeof(double)) {
            double v = 0;
            std::memcpy(&v, &ops[at], sizeof v);
            const int len = std::snprintf(buf, sizeof buf, " %.9g", v);
            std::fwrite(buf, 1, size_t(std::clamp(len, 0, int(sizeof buf) - 1)), out);
        }
        std::fputc('\n', out);
    }
}

void Writer::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return done_ || !queue_.empty(); });
        if (queue_.empty()) return;  // done, all written
        Chunk c = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        std::fputs(c.before.c_str(), out_);
        if (c.frame) {
            long resident = 0, priv = 0;
            memoryKb(resident, priv);
            std::fprintf(out_, "F %ld %ld %d %d %ld %ld\n", c.index, resident, c.w, c.h, priv, c.afterLoad);
            std::fwrite(c.after.data(), 1, c.after.size(), out_);
            writeOps(c.ops, out_);
            std::fputs("E\n", out_);
        }
        std::fflush(out_);
        lock.lock();
    }
}

void appendf(std::string& to, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& to, const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n > 0) to.append(buf, size_t(std::min(n, int(sizeof buf) - 1)));
}
#define op(kind, ...) Ops::one(log().ops, kind, {__VA_ARGS__})
#define texLine(...) appendf(log().lines, __VA_ARGS__)

TexInfo& made(SDL_Texture* t, int w, int h) {
    TexInfo& i = log().textures[t];
    i = TexInfo{};
    i.id = log().nextId++;
    i.w = w;
    i.h = h;
    SDL_QueryTexture(t, &i.format, nullptr, nullptr, nullptr);
    texLine("N %d %d %d %u\n", i.id, w, h, unsigned(i.format));
    return i;
}

// Pixels as RGBA bytes, for the first frame's textures.
void keepPixels(TexInfo& i, const SDL_Rect* rect, const void* pixels, int pitch, Uint32 format) {
    if (log().firstDone || !pixels) return;
    SDL_Rect r = rect ? *rect : SDL_Rect{0, 0, i.w, i.h};
    if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > i.w || r.y + r.h > i.h) return;
    if (i.rgba.empty()) i.rgba.assign(size_t(i.w) * size_t(i.h) * 4, 0);
    std::vector<Uint8> rows(size_t(r.w) * size_t(r.h) * 4);
    if (SDL_ConvertPixels(r.w, r.h, format, pixels, pitch, SDL_PIXELFORMAT_RGBA32, rows.data(), r.w * 4) != 0) return;
    for (int y = 0; y < r.h; ++y)
        std::memcpy(&i.rgba[(size_t(r.y + y) * size_t(i.w) + size_t(r.x)) * 4], &rows[size_t(y) * size_t(r.w) * 4],
                    size_t(r.w) * 4);
}

}  // namespace

extern "C" {

SDL_Texture* SDL_CreateTexture(SDL_Renderer* r, Uint32 format, int access, int w, int h) {
    REAL(SDL_CreateTexture);
    SDL_Texture* t = real_SDL_CreateTexture(r, format, access, w, h);
    if (t && log().out) made(t, w, h);
    return t;
}

SDL_Texture* SDL_CreateTextureFromSurface(SDL_Renderer* r, SDL_Surface* s) {
    REAL(SDL_CreateTextureFromSurface);
    SDL_Texture* t = real_SDL_CreateTextureFromSurface(r, s);
    if (t && s && log().out) {
        TexInfo& i = made(t, s->w, s->h);
        SDL_GetTextureBlendMode(t, &i.blend);  // SDL picks blending for a surface with alpha
        if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
        keepPixels(i, nullptr, s->pixels, s->pitch, s->format->format);
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    }
    return t;
}

int SDL_UpdateTexture(SDL_Texture* t, const SDL_Rect* rect, const void* pixels, int pitch) {
    REAL(SDL_UpdateTexture);
    if (TexInfo* i = log().out ? log().tex(t) : nullptr) {
        Uint32 format = 0;
        SDL_QueryTexture(t, &format, nullptr, nullptr, nullptr);
        keepPixels(*i, rect, pixels, pitch, format);
        if (log().writing()) {
            SDL_Rect r = rect ? *rect : SDL_Rect{0, 0, i->w, i->h};
            log().drawn.push_back(t);
            op('U', double(i->id), double(r.x), double(r.y), double(r.w), double(r.h));
        }
    }
    return real_SDL_UpdateTexture(t, rect, pixels, pitch);
}

void SDL_DestroyTexture(SDL_Texture* t) {
    REAL(SDL_DestroyTexture);
    Log& l = log();
    if (auto it = l.textures.find(t); it != l.textures.end()) {
        appendf(l.lines, "X %d\n", it->second.id);
        l.textures.erase(it);
        // A texture destroyed in a frame being written is not drawn from its log.
        std::erase(l.drawn, t);
    }
    real_SDL_DestroyTexture(t);
}

int SDL_SetTextureUserData(SDL_Texture* t, void* data) {
    REAL(SDL_SetTextureUserData);
    if (TexInfo* i = log().tex(t); i && data) texLine("Y %d %s\n", i->id, static_cast<const char*>(data));
    return real_SDL_SetTextureUserData(t, data);
}

int SDL_SetTextureBlendMode(SDL_Texture* t, SDL_BlendMode m) {
    REAL(SDL_SetTextureBlendMode);
    if (TexInfo* i = log().tex(t)) i->blend = m;
    return real_SDL_SetTextureBlendMode(t, m);
}

int SDL_SetTextureScaleMode(SDL_Texture* t, SDL_ScaleMode m) {
    REAL(SDL_SetTextureScaleMode);
    if (TexInfo* i = log().tex(t)) i->scale = m;
    return real_SDL_SetTextureScaleMode(t, m);
}

int SDL_SetTextureColorMod(SDL_Texture* t, Uint8 r, Uint8 g, Uint8 b) {
    REAL(SDL_SetTextureColorMod);
    if (TexInfo* i = log().tex(t)) {
        i->r = r;
        i->g = g;
        i->b = b;
    }
    return real_SDL_SetTextureColorMod(t, r, g, b);
}

int SDL_SetTextureAlphaMod(SDL_Texture* t, Uint8 a) {
    REAL(SDL_SetTextureAlphaMod);
    if (TexInfo* i = log().tex(t)) i->a = a;
    return real_SDL_SetTextureAlphaMod(t, a);
}

int SDL_SetRenderDrawColor(SDL_Renderer* r, Uint8 cr, Uint8 cg, Uint8 cb, Uint8 ca) {
    REAL(SDL_SetRenderDrawColor);
    Log& l = log();
    l.dr = cr, l.dg = cg, l.db = cb, l.da = ca;
    return real_SDL_SetRenderDrawColor(r, cr, cg, cb, ca);
}

int SDL_SetRenderDrawBlendMode(SDL_Renderer* r, SDL_BlendMode m) {
    REAL(SDL_SetRenderDrawBlendMode);
    log().drawBlend = m;
    return real_SDL_SetRenderDrawBlendMode(r, m);
}

int SDL_RenderSetScale(SDL_Renderer* r, float sx, float sy) {
    REAL(SDL_RenderSetScale);
    if (log().writing()) op('S', double(sx), double(sy));
    return real_SDL_RenderSetScale(r, sx, sy);
}

int SDL_RenderClear(SDL_Renderer* r) {
    REAL(SDL_RenderClear);
    Log& l = log();
    if (l.writing()) op('C', double(l.dr), double(l.dg), double(l.db), double(l.da));
    return real_SDL_RenderClear(r);
}

static void noteCopy(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst, double angle, const SDL_FPoint* c,
                     SDL_RendererFlip flip) {
    Log& l = log();
    TexInfo* i = l.tex(t);
    if (!l.writing() || !i) return;
    SDL_Rect s = src ? *src : SDL_Rect{0, 0, i->w, i->h};
    SDL_FRect d = dst ? *dst : SDL_FRect{-1, -1, -1, -1};  // -1: the whole target
    SDL_FPoint cc = c ? *c : SDL_FPoint{d.w / 2, d.h / 2};
    l.drawn.push_back(t);
    op('K', double(i->id), double(s.x), double(s.y), double(s.w), double(s.h), double(d.x), double(d.y), double(d.w),
       double(d.h), angle, double(cc.x), double(cc.y), double(flip), double(i->r), double(i->g), double(i->b),
       double(i->a), double(i->blend), double(i->scale));
}

int SDL_RenderCopy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_Rect* dst) {
    REAL(SDL_RenderCopy);
    if (dst) {
        SDL_FRect d{float(dst->x), float(dst->y), float(dst->w), float(dst->h)};
        noteCopy(t, src, &d, 0, nullptr, SDL_FLIP_NONE);
    } else {
        noteCopy(t, src, nullptr, 0, nullptr, SDL_FLIP_NONE);
    }
    return real_SDL_RenderCopy(r, t, src, dst);
}

int SDL_RenderCopyF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst) {
    REAL(SDL_RenderCopyF);
    noteCopy(t, src, dst, 0, nullptr, SDL_FLIP_NONE);
    return real_SDL_RenderCopyF(r, t, src, dst);
}

int SDL_RenderCopyExF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst, double angle,
                      const SDL_FPoint* center, SDL_RendererFlip flip) {
    REAL(SDL_RenderCopyExF);
    noteCopy(t, src, dst, angle, center, flip);
    return real_SDL_RenderCopyExF(r, t, src, dst, angle, center, flip);
}

int SDL_RenderGeometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int nv, const int* idx, int ni) {
    REAL(SDL_RenderGeometry);
    Log& l = log();
    TexInfo* i = t ? l.tex(t) : nullptr;
    if (l.writing() && (i || !t)) {
        if (t) l.drawn.push_back(t);
        // A textured list blends by its texture's mode, a plain one by the renderer's.
        std::string& to = l.ops;
        size_t at = 0;
        Ops::begin(to, 'G', at);
        for (double x : {double(i ? i->id : 0), double(nv), double(idx ? ni : 0), double(i ? i->r : 255),
                         double(i ? i->g : 255), double(i ? i->b : 255), double(i ? i->a : 255),
                         double(i ? i->blend : l.drawBlend)})
            Ops::num(to, x);
        for (int k = 0; k < nv; ++k)
            for (double x : {double(v[k].position.x), double(v[k].position.y), double(v[k].color.r),
                             double(v[k].color.g), double(v[k].color.b), double(v[k].color.a),
                             double(v[k].tex_coord.x), double(v[k].tex_coord.y)})
                Ops::num(to, x);
        for (int k = 0; idx && k < ni; ++k) Ops::num(to, double(idx[k]));
        Ops::end(to, at);
    }
    return real_SDL_RenderGeometry(r, t, v, nv, idx, ni);
}

int SDL_RenderFillRectF(SDL_Renderer* r, const SDL_FRect* rect) {
    REAL(SDL_RenderFillRectF);
    Log& l = log();
    if (l.writing() && rect)
        op('R', double(rect->x), double(rect->y), double(rect->w), double(rect->h), double(l.dr), double(l.dg),
           double(l.db), double(l.da), double(l.drawBlend));
    return real_SDL_RenderFillRectF(r, rect);
}

int SDL_RenderReadPixels(SDL_Renderer* r, const SDL_Rect* rect, Uint32 format, void* pixels, int pitch) {
    REAL(SDL_RenderReadPixels);
    // One pixel read back: a load settling what it drew. The frame drawn now
    // and the two after it first show the scene.
    if (rect && rect->w == 1 && rect->h == 1 && log().out) log().afterLoad = 3;
    return real_SDL_RenderReadPixels(r, rect, format, pixels, pitch);
}

void SDL_RenderPresent(SDL_Renderer* r) {
    REAL(SDL_RenderPresent);
    real_SDL_RenderPresent(r);
    Log& l = log();
    if (!l.out) return;
    if (l.writing()) {
        Writer::Chunk c;
        c.before = std::move(l.lines);
        c.frame = true;
        c.index = l.frame;
        c.afterLoad = l.afterLoad > 0 ? 4 - l.afterLoad : 0;
        SDL_GetRendererOutputSize(r, &c.w, &c.h);
        // The textures this frame draws, then what it draws with them.
        std::sort(l.drawn.begin(), l.drawn.end());
        l.drawn.erase(std::unique(l.drawn.begin(), l.drawn.end()), l.drawn.end());
        for (SDL_Texture* t : l.drawn) {
            auto found = l.textures.find(t);
            if (found == l.textures.end()) continue;
            TexInfo& i = found->second;
            appendf(c.after, "T %d %d %d %d %d %d %u\n", i.id, i.w, i.h, int(i.blend), int(i.scale),
                    !l.firstDone && !i.rgba.empty(), unsigned(i.format));
            if (!l.firstDone && !i.rgba.empty()) {
                appendf(c.after, "P %d %zu\n", i.id, i.rgba.size());
                c.after.append(reinterpret_cast<const char*>(i.rgba.data()), i.rgba.size());
                c.after.push_back('\n');
            }
        }
        c.ops.swap(l.ops);
        l.writer->push(std::move(c));
        l.lines.clear();
    }
    if (l.afterLoad > 0) --l.afterLoad;
    if (!l.firstDone) {
        l.firstDone = true;
        for (auto& [t, i] : l.textures) std::vector<Uint8>().swap(i.rgba);
    }
    l.ops.clear();
    l.drawn.clear();
    ++l.frame;
}

}  // extern "C"
