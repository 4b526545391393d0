// The whole game, headless at 1280x720, for the benchmarks: made with the
// game's components registered and the build list read, ready to load a scene.
#pragma once
#include <memory>
#include <string>

#include "Engine.h"
#include "RegisterComponents.h"
#include "RunState.h"
#include "backend/headless/HeadlessPlatform.h"
#include "core/Log.h"
#include "scene/SceneManager.h"

namespace bench {

struct BenchGame {
    std::unique_ptr<eng::HeadlessPlatform> platform;
    std::unique_ptr<eng::Engine> engine;

    BenchGame() {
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
        engine->scenes().readBuildList();
    }
    // Loads `scene` at once, drawing or not, and lets `frames` frames pass.
    void start(const std::string& scene, bool drawing, int frames) {
        engine->scenes().loadNow(scene);
        platform->setDrawing(drawing);
        for (int i = 0; i < frames; ++i) engine->step();
    }
    ~BenchGame() {
        engine.reset();  // the objects go before the platform they draw on
        platform.reset();
    }
};

}  // namespace bench
