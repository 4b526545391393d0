// Heap allocations per frame in the steady state: the menu at rest, the dough
// kitchen with an ingredient held and moved about (a drag step every frame,
// its hints found by name) and the bonus wheel turning (its 2D triggers
// checked every step), each headless without drawing and drawn in software at
// 1280x720. A counting
// operator new (this program's only) counts the main thread's allocations.
//
//   bench_allocs            one line per case: frames, allocations, per frame, worst frame
//   bench_allocs --where    also the call stack of each allocation in the measured frames
//   bench_allocs --check    fewer frames; fails (exit 1) when a case allocates in more
//                           than one frame in ten (an event now and then may allocate)
#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "BenchGame.h"
#include "settings/Settings.h"

namespace {

thread_local bool tCounting = false;
thread_local bool tInHook = false;
long gAllocs = 0;
bool gWhere = false;
int gFrames = 600;

void* counted(std::size_t n) {
    if (tCounting && !tInHook) {
        ++gAllocs;
        if (gWhere) {
            tInHook = true;
            void* frames[24];
            int k = backtrace(frames, 24);
            std::fprintf(stderr, "-- allocation of %zu bytes\n", n);
            backtrace_symbols_fd(frames, k, STDERR_FILENO);
            tInHook = false;
        }
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return counted(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Program : bench::BenchGame {
    explicit Program(bool drawing) {
        for (const char* key : {"IsFirstTime", "Volume", "Music", "ConsentSet"}) engine->settings().setInt(key, 1);
        engine->settings().setInt("PolicyOff", 100);
        drawing_ = drawing;
    }
    bool drawing_;
};

struct Count {
    long frames = 0, total = 0, worst = 0, framesWithAny = 0;
};

// Counts the allocations of each of `frames` frames; `input` runs before each.
template <class F>
Count measure(eng::Engine& e, int frames, F&& input) {
    Count c;
    for (int i = 0; i < frames; ++i) {
        input(i);
        gAllocs = 0;
        tCounting = true;
        e.step();
        tCounting = false;
        c.total += gAllocs;
        c.worst = std::max(c.worst, gAllocs);
        c.framesWithAny += gAllocs > 0;
        ++c.frames;
    }
    return c;
}

bool gFailed = false;

void report(const char* what, const Count& c) {
    if (c.frames == 0 || c.framesWithAny * 10 > c.frames) gFailed = true;
    std::printf("%-34s %6ld frames %8ld allocations %8.2f per frame  worst frame %ld  frames allocating %ld\n", what,
                c.frames, c.total, double(c.total) / double(c.frames), c.worst, c.framesWithAny);
}

Count menu(bool drawing) {
    Program p(drawing);
    p.start("1.MainMenu", drawing, 180);
    return measure(*p.engine, gFrames, [](int) {});
}

// The water held over the table and carried in a slow circle, never dropped.
Count kitchenDrag(bool drawing) {
    Program p(drawing);
    p.start("3.Cooking", drawing, 60);
    if (!p.holdKitchenItem()) return {};
    Count c = measure(*p.engine, gFrames, [&](int i) { p.moveHeld(120 + i); });
    if (!p.stillHeld()) std::printf("(the water was not held to the end)\n");
    return c;
}

// The bonus wheel turning with the pizzas on it, their triggers checked every step.
Count wheel(bool drawing) {
    Program p(drawing);
    p.start("7.Spinwheel", drawing, 180);
    return measure(*p.engine, gFrames, [](int) {});
}

}  // namespace

int main(int argc, char** argv) {
    gWhere = argc > 1 && std::strcmp(argv[1], "--where") == 0;
    const bool check = argc > 1 && std::strcmp(argv[1], "--check") == 0;
    if (check) gFrames = 120;
    report("menu, headless", menu(false));
    report("menu, drawn 1280x720", menu(true));
    report("kitchen drag, headless", kitchenDrag(false));
    report("kitchen drag, drawn 1280x720", kitchenDrag(true));
    report("wheel turning, headless", wheel(false));
    report("wheel turning, drawn 1280x720", wheel(true));
    if (check && gFailed) {
        std::printf("bench_allocs: a steady frame allocates (run bench_allocs --where to see where)\n");
        return 1;
    }
    return 0;
}
