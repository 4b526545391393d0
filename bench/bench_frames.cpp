// One frame of the menu, the loading scene, the dough kitchen with an item
// held and the bonus wheel, headless: the game's own per-frame work (nothing
// drawn) and a whole frame drawn by the software renderer at 1280x720. The
// menu is a returning player's (panels answered, banner up): nothing on it
// moves, so its frame is the bare round of starts and updates of its 243
// components; the loading scene keeps its spinner turning; in the kitchen the
// held water follows the finger (a drag step, hints found by name, every
// frame); the wheel turns with its pizzas' triggers checked every step.
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchGame.h"
#include "Shared.h"
#include "frame/LoadingScene.h"
#include "scene/SceneManager.h"
#include "settings/Settings.h"

namespace {

struct Program : bench::BenchGame {
    Program(const std::string& scene, bool drawing) {
        for (const char* key : {"IsFirstTime", "Volume", "Music", "ConsentSet"}) engine->settings().setInt(key, 1);
        engine->settings().setInt("PolicyOff", 100);
        pizza::runState().loading.level = -1;
        start(scene, drawing, 180);  // ads up, banner shown, art rasterised
    }
};

// The loading scene ends its turning at 179 degrees; keep it turning.
void keepTurning(eng::Engine& e) {
    auto& all = e.world().all<pizza::LoadingScene>();
    if (all.empty()) return;
    eng::SceneObject* s = all.front()->spinner.get();
    if (s && s->transform.eulerAngles().z > 170) s->transform.setEulerAngles({0, 0, 0});
}

void frames(benchmark::State& state, const std::string& scene, bool drawing) {
    Program p(scene, drawing);
    for (auto _ : state) {
        keepTurning(*p.engine);
        p.engine->step();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void dragFrames(benchmark::State& state, bool drawing) {
    Program p("3.Cooking", drawing);
    if (!p.holdKitchenItem()) {
        state.SkipWithError("the kitchen's water could not be held");
        return;
    }
    int frame = 120;
    for (auto _ : state) {
        p.moveHeld(frame++);
        p.engine->step();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MenuFrame_NoDraw(benchmark::State& s) { frames(s, "1.MainMenu", false); }
void BM_MenuFrame_Drawn1280x720(benchmark::State& s) { frames(s, "1.MainMenu", true); }
void BM_LoadingFrame_NoDraw(benchmark::State& s) { frames(s, "LoadingScene", false); }
void BM_LoadingFrame_Drawn1280x720(benchmark::State& s) { frames(s, "LoadingScene", true); }
void BM_KitchenDragFrame_NoDraw(benchmark::State& s) { dragFrames(s, false); }
void BM_KitchenDragFrame_Drawn1280x720(benchmark::State& s) { dragFrames(s, true); }
void BM_WheelFrame_NoDraw(benchmark::State& s) { frames(s, "7.Spinwheel", false); }
void BM_WheelFrame_Drawn1280x720(benchmark::State& s) { frames(s, "7.Spinwheel", true); }

}  // namespace

BENCHMARK(BM_MenuFrame_NoDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuFrame_Drawn1280x720)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadingFrame_NoDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadingFrame_Drawn1280x720)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KitchenDragFrame_NoDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KitchenDragFrame_Drawn1280x720)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WheelFrame_NoDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WheelFrame_Drawn1280x720)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
