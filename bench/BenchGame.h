// The whole game, headless at 1280x720, for the benchmarks: made with the
// game's components registered and the build list read, ready to load a scene.
#pragma once
#include <cmath>
#include <memory>
#include <string>

#include "Engine.h"
#include "RegisterComponents.h"
#include "RunState.h"
#include "backend/headless/HeadlessPlatform.h"
#include "core/Log.h"
#include "input/Input.h"
#include "kitchen/DoughKitchen.h"
#include "render/Camera.h"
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
    // In the dough kitchen: the water called in and held, then carried in a
    // slow circle over the table (never dropped) by `moveHeld(i)` before each
    // frame i, a drag step every frame. False when the kitchen is not there.
    bool holdKitchenItem() {
        auto& cooks = engine->world().all<pizza::DoughKitchen>();
        if (cooks.empty()) return false;
        pizza::DoughKitchen* cook = cooks.front();
        eng::Button* water = cook->ListOfButtons.empty() ? nullptr : cook->ListOfButtons[0].get();
        if (!water) return false;
        water->click();  // its "water" event: the stage calls the water in
        for (int i = 0; i < 90; ++i) engine->step();  // the water slides in
        eng::SceneObject* jug = cook->ItemsToDrag.empty() ? nullptr : cook->ItemsToDrag[0].get();
        if (!jug || !eng::Camera::main()) return false;
        heldItem_ = eng::Handle<eng::SceneObject>(jug);
        held_ = jug->transform.position();
        engine->inject({eng::InputEvent::Kind::PointerDown, heldAt(0), 0});
        for (int i = 0; i < 120; ++i) {  // into the drag: layers, hints, first sounds
            moveHeld(i);
            engine->step();
        }
        return true;
    }
    void moveHeld(int frame) { engine->inject({eng::InputEvent::Kind::PointerMove, heldAt(float(frame) * 0.05f), 0}); }
    // Whether the held item is still under the finger (not dropped, not gliding back).
    bool stillHeld() const {
        eng::SceneObject* go = heldItem_.get();
        eng::Camera* cam = eng::Camera::main();
        if (!go || !cam) return false;
        eng::Vec2 at = cam->worldToScreen(go->transform.position());
        eng::Vec2 finger = engine->input().pointerPosition();
        return std::abs(at.x - finger.x) + std::abs(at.y - finger.y) < 8;
    }

    ~BenchGame() {
        engine.reset();  // the objects go before the platform they draw on
        platform.reset();
    }

private:
    eng::Vec2 heldAt(float t) const {
        return eng::Camera::main()->worldToScreen(held_ + eng::Vec3{0.4f * std::sin(t), 0.3f * (1 - std::cos(t)), 0});
    }
    eng::Vec3 held_;
    eng::Handle<eng::SceneObject> heldItem_;
};

}  // namespace bench
