// The paint layers of the topping stage, in the real scene: one stamp of the
// radius-24 brush against a bare loop over the same 4r*r offsets written here
// (the stamp is to stay within 1.5 times of it), and whole frames in which a
// finger paints both layers, with the canvas hand-overs counted per frame.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchGame.h"
#include "frame/GameManager.h"
#include "physics/Physics.h"
#include "render/Camera.h"
#include "scene/SceneManager.h"
#include "settings/Settings.h"
#include "stages/PaintRevealMask.h"
#include "stages/Topping.h"

namespace {

struct Stage : bench::BenchGame {
    pizza::PaintRevealMask* sauce = nullptr;
    pizza::PaintRevealMask* cheese = nullptr;
    eng::Vec3 centre;

    explicit Stage(bool drawing) {
        start("5.Topping", drawing, 90);  // the curtain opens
        pizza::Topping* t = engine->world().all<pizza::Topping>().front();
        eng::SceneObject* base = t->Pizza[size_t(t->shape())].get();
        centre = base->transform.position();
        sauce = base->child(0)->getComponent<pizza::PaintRevealMask>();
        cheese = base->child(1)->getComponent<pizza::PaintRevealMask>();
        // Both layers paint at once and never finish: no markers.
        for (auto* l : {sauce, cheese}) {
            std::vector<uint8_t>& picture = l->editClearPixels();
            for (size_t i = 3; i < picture.size(); i += 4)
                if (picture[i] == 1) picture[i] = 2;
            l->stopTouch = false;
            l->sceneObject().getComponent<eng::MeshCollider>()->setEnabled(true);
        }
    }
    eng::Vec2 screen(eng::Vec3 w) { return eng::Camera::main()->worldToScreen(w); }
};

// What a stamp does, written out bare: alpha from the picture where the disc
// covers the canvas, and a count of the marker texels.
int bareStamp(std::vector<uint8_t>& canvas, const std::vector<uint8_t>& picture, int w, int h, int x, int y, int r) {
    int reports = 0;
    const int d = 2 * r, rr = r * r, n = 4 * rr;
    for (int i = 0; i < n; ++i) {
        int dx = i % d - r, dy = i / d - r;
        if (dx * dx + dy * dy > rr) continue;
        int px = x + dx, py = y + dy;
        if (px < 0 || py < 0 || px >= w || py >= h) continue;
        size_t k = 4 * (size_t(w) * size_t(py) + size_t(px)) + 3;
        canvas[k] = picture[k];
        if (picture[k] == 1) ++reports;
    }
    return reports;
}

void BM_Stamp_Radius24(benchmark::State& state) {
    Stage s(false);
    int x = 0;
    for (auto _ : state) {
        s.sauce->drawCircle(100 + (x++ & 31), 128);
        benchmark::DoNotOptimize(s.sauce->pixels().data());
    }
}

void BM_BareLoop_Radius24(benchmark::State& state) {
    Stage s(false);
    std::vector<uint8_t> canvas = s.sauce->pixels(), picture = s.sauce->clearPixels();
    int x = 0, reports = 0;
    for (auto _ : state) {
        reports += bareStamp(canvas, picture, s.sauce->texWidth, s.sauce->texHeight, 100 + (x++ & 31), 128, 24);
        benchmark::DoNotOptimize(canvas.data());
    }
    benchmark::DoNotOptimize(reports);
}

// A finger moving back and forth over the pizza, both layers painting.
void paintedFrames(benchmark::State& state, bool drawing) {
    Stage s(drawing);
    s.platform->push({eng::InputEvent::Kind::PointerDown, s.screen(s.centre), 0});
    s.engine->step();
    uint64_t uploads0 = s.sauce->uploads() + s.cheese->uploads();
    int64_t frames = 0;
    for (auto _ : state) {
        float t = float(frames % 60) / 60.f;
        float x = (t < 0.5f ? -1.2f + 4.8f * t : 3.6f - 4.8f * t);
        s.platform->push({eng::InputEvent::Kind::PointerMove, s.screen(s.centre + eng::Vec3{x, 0.3f * (t - 0.5f), 0}), 0});
        s.engine->step();
        ++frames;
    }
    uint64_t uploads = s.sauce->uploads() + s.cheese->uploads() - uploads0;
    state.counters["uploads_per_frame"] = double(uploads) / double(std::max<int64_t>(frames, 1));
    state.counters["layers"] = 2;
}

void BM_PaintedFrame_NoDraw(benchmark::State& s) { paintedFrames(s, false); }
void BM_PaintedFrame_Drawn1280x720(benchmark::State& s) { paintedFrames(s, true); }

}  // namespace

BENCHMARK(BM_Stamp_Radius24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareLoop_Radius24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintedFrame_NoDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintedFrame_Drawn1280x720)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
