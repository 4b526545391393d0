// One frame of the menu and of the loading scene, headless: the game's own
// per-frame work (nothing drawn) and a whole frame drawn by the software
// renderer at 1280x720. The menu is a returning player's (panels answered,
// banner up); the loading scene keeps its spinner turning.
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "Engine.h"
#include "RegisterComponents.h"
#include "RunState.h"
#include "backend/headless/HeadlessPlatform.h"
#include "core/Log.h"
#include "frame/LoadingScene.h"
#include "scene/SceneManager.h"
#include "settings/Settings.h"

namespace {

struct Program {
    std::unique_ptr<eng::HeadlessPlatform> platform;
    std::unique_ptr<eng::Engine> engine;

    Program(const std::string& scene, bool drawing) {
        eng::Log::get().setQuiet(true);
        pizza::startNewRun();
        eng::HeadlessOptions ho;
        ho.assetRoot = PIZZA_ASSET_DIR;
        ho.width = 1280;
        ho.height = 720;
        platform = std::make_unique<eng::HeadlessPlatform>(ho);
        eng::EngineOptions eo;
        eo.settingsFile = platform->prefPath() + "settings.json";
        eo.fixedFrameTime = true;
        eo.assetRoot = PIZZA_ASSET_DIR;
        engine = std::make_unique<eng::Engine>(*platform, eo);
        pizza::registerComponents();
        for (const char* key : {"IsFirstTime", "Volume", "Music", "ConsentSet"}) engine->settings().setInt(key, 1);
        engine->settings().setInt("PolicyOff", 100);
        engine->scenes().readBuildList();
        pizza::LoadingScene::loadingLevel = -1;
        engine->scenes().loadNow(scene);
        platform->setDrawing(drawing);
        for (int i = 0; i < 180; ++i) engine->step();  // ads up, banner shown, art rasterised
    }
    ~Program() {
        engine.reset();
        platform.reset();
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

void BM_MenuFrame_NoDraw(benchmark::State& s) { frames(s, "1.MainMenu", false); }
void BM_MenuFrame_Drawn1280x720(benchmark::State& s) { frames(s, "1.MainMenu", true); }
void BM_LoadingFrame_NoDraw(benchmark::State& s) { frames(s, "LoadingScene", false); }
void BM_LoadingFrame_Drawn1280x720(benchmark::State& s) { frames(s, "LoadingScene", true); }

}  // namespace

BENCHMARK(BM_MenuFrame_NoDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuFrame_Drawn1280x720)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadingFrame_NoDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadingFrame_Drawn1280x720)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
