// A small engine fixture: a headless platform whose assets are the scene and
// template files of tests/engine/data, an Engine in fixed 1/60 s frames, and
// `Probe`, a test component that notes every call it receives in a journal.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine.h"
#include "backend/headless/HeadlessPlatform.h"
#include "core/Routine.h"
#include "scene/SceneManager.h"

namespace enginetest {

// What the probes saw, in order: "label:event".
std::vector<std::string>& journal();
// The journal entries of one event kind ("awake", "ping"...), labels only.
std::vector<std::string> noted(const std::string& event);

class Probe : public eng::Component {
public:
    std::string label;
    eng::Handle<eng::SceneObject> other;
    eng::Handle<Probe> peer;
    bool destroyInUpdate = false;  // destroys its own object in update(), then carries on
    bool noteUpdates = true;

    std::string peerLabelAtAwake;  // what `peer`'s label read when this woke
    std::vector<double> pingTimes;
    int ticks = 0;

    static void reflect(eng::TypeBuilder<Probe>& t);
    void awake() override { note("awake"); peerLabelAtAwake = peer ? peer->label : "<none>"; }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override;
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

    void ping();
    // Ticks at once, then every `every` seconds.
    eng::Routine ticking(float every);
    void note(const std::string& event) const;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A fresh program: fixed 1/60 s frames, or the platform's clock (which the
    // test moves with platform().advance()) when `fixedFrames` is false.
    void startProgram(bool fixedFrames = true);
    // The headless screen of the next startProgram().
    int screenWidth = 1280, screenHeight = 720;

    eng::Engine& engine() { return *engine_; }
    eng::HeadlessPlatform& platform() { return *platform_; }
    eng::World& world() { return engine_->world(); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->step();
    }
    void load(const std::string& scene) { engine_->scenes().loadNow(scene); }

    eng::SceneObject* make(const std::string& name, eng::SceneObject* parent = nullptr) {
        return world().createObject(name, parent);
    }
    Probe* probe(eng::SceneObject* go, const std::string& label, bool noteUpdates = true);
    Probe* probeOf(const std::string& path) const;

private:
    std::unique_ptr<eng::HeadlessPlatform> platform_;
    std::unique_ptr<eng::Engine> engine_;
};

std::string dataDir();

}  // namespace enginetest
