// The paint layers of the topping stage, in the real scene: one stamp of the
// radius-24 brush against a bare loop written here that stamps the same texels
// row span by row span (the stamp is to stay within 1.2 times of it: the
// StampOverRowSpans line times the two in turn, round by round, and gives the
// median of the rounds' ratios), and whole frames in which a finger paints
// both layers, with the canvas hand-overs counted per frame.
#include <algorithm>
#include <chrono>
#include <cmath>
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

// What a stamp does, written out bare: for each row of the disc its span of
// texels (from a table made once), clipped to the canvas; alpha from the
// picture, and a count of the marker texels.
struct BareBrush {
    int r;
    std::vector<int> half;  // per row from -r, the largest dx with dx*dx + dy*dy <= r*r
    explicit BareBrush(int radius) : r(radius) {
        for (int dy = -r; dy < r; ++dy) {
            int w = 0;
            while ((w + 1) * (w + 1) + dy * dy <= r * r) ++w;
            half.push_back(w);
        }
    }
    int stamp(std::vector<uint8_t>& canvas, const std::vector<uint8_t>& picture, int w, int h, int x, int y) const {
        int reports = 0;
        for (int py = std::max(y - r, 0); py <= std::min(y + r - 1, h - 1); ++py) {
            int hw = half[size_t(py - y + r)];
            int from = std::max(x - hw, 0), to = std::min({x + hw, x + r - 1, w - 1});
            for (int px = from; px <= to; ++px) {
                size_t k = 4 * (size_t(w) * size_t(py) + size_t(px)) + 3;
                canvas[k] = picture[k];
                reports += picture[k] == 1;
            }
        }
        return reports;
    }
};

void BM_Stamp_Radius24(benchmark::State& state) {
    Stage s(false);
    int x = 0;
    for (auto _ : state) {
        s.sauce->drawCircle(100 + (x++ & 31), 128);
        benchmark::DoNotOptimize(s.sauce->pixels().data());
    }
}

void BM_BareRowSpans_Radius24(benchmark::State& state) {
    Stage s(false);
    std::vector<uint8_t> canvas = s.sauce->pixels(), picture = s.sauce->clearPixels();
    BareBrush brush(24);
    int x = 0, reports = 0;
    for (auto _ : state) {
        reports += brush.stamp(canvas, picture, s.sauce->texWidth, s.sauce->texHeight, 100 + (x++ & 31), 128);
        benchmark::DoNotOptimize(canvas.data());
    }
    benchmark::DoNotOptimize(reports);
}

// The game's stamp and the bare one in turn, 512 stamps each a round (which
// goes first alternating), at the same points: the median of the rounds'
// time ratios, with the target beside it.
void BM_StampOverRowSpans_Radius24(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Stage s(false);
    std::vector<uint8_t> canvas = s.sauce->pixels(), picture = s.sauce->clearPixels();
    const int w = s.sauce->texWidth, h = s.sauce->texHeight;
    BareBrush brush(24);
    std::vector<double> ratios;
    int reports = 0;
    for (auto _ : state) {
        double game = 0, bare = 0;
        for (int turn = 0; turn < 2; ++turn) {
            bool gameTurn = (turn == 0) == (ratios.size() % 2 == 0);
            auto t0 = Clock::now();
            for (int i = 0; i < 512; ++i) {
                if (gameTurn) s.sauce->drawCircle(100 + (i & 31), 100 + (i >> 5));
                else reports += brush.stamp(canvas, picture, w, h, 100 + (i & 31), 100 + (i >> 5));
            }
            benchmark::DoNotOptimize(s.sauce->pixels().data());
            benchmark::DoNotOptimize(canvas.data());
            (gameTurn ? game : bare) = std::chrono::duration<double>(Clock::now() - t0).count();
        }
        ratios.push_back(game / bare);
    }
    benchmark::DoNotOptimize(reports);
    std::nth_element(ratios.begin(), ratios.begin() + long(ratios.size() / 2), ratios.end());
    state.counters["ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    state.counters["target"] = 1.2;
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
BENCHMARK(BM_BareRowSpans_Radius24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StampOverRowSpans_Radius24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintedFrame_NoDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintedFrame_Drawn1280x720)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
