// The engine fixture and its journal-keeping probe component.
#include "EngineTest.h"

#include "core/Log.h"
#include "core/World.h"
#include "scene/SceneManager.h"

namespace enginetest {

// Builds one headless engine per test and gives tests a component whose calls can be read back
// afterwards. SetUp clears the log and the journal, then startProgram makes the platform, makes
// the engine on it, registers the test component type and reads the build list. Probe handlers
// append "label:event" lines to one shared journal, which noted() filters by event. The engine is
// built on the platform, so it is made second and released first.
std::string dataDir() { return PIZZA_ENGINE_TEST_DATA; }

// One list for the whole process, handed out by reference so that tests can clear it between
// phases.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

std::vector<std::string> noted(const std::string& event) {
    std::vector<std::string> out;
    for (auto& line : journal()) {
        // Splits at the first colon, so a label must not contain one: "Root:ping" gives "Root" and
        // "ping", but "A:B:ping" would give the event "B:ping".
        size_t colon = line.find(':');
        if (line.substr(colon + 1) == event) out.push_back(line.substr(0, colon));
    }
    return out;
}

void Probe::reflect(eng::TypeBuilder<Probe>& t) {
    t.field("label", &Probe::label)
        .field("other", &Probe::other)
        .field("peer", &Probe::peer)
        .field("destroyInUpdate", &Probe::destroyInUpdate)
        .field("noteUpdates", &Probe::noteUpdates)
        .method("ping", &Probe::ping);
}

void Probe::note(const std::string& event) const { journal().push_back(label + ":" + event); }

void Probe::update() {
    if (noteUpdates) note("update");
    if (destroyInUpdate) {
        eng::destroy(&sceneObject());
        note("after destroy");  // the rest of the handler still runs
    }
}

void Probe::ping() {
    note("ping");
    pingTimes.push_back(world().time());
}

eng::Routine Probe::ticking(float every) {
    for (;;) {
        ++ticks;
        note("tick");
        co_await eng::wait(every);
    }
}

// The registry outlives each engine while startProgram runs for each test, so the flag keeps Probe
// from being added twice.
static void registerTestTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::TypeRegistry::get().add<Probe>("Probe");
}

void EngineTest::SetUp() {
    eng::Log::get().setQuiet(true);
    eng::Log::get().clear();
    journal().clear();
    startProgram(true);
}

void EngineTest::TearDown() {
    engine_.reset();
    platform_.reset();
}

void EngineTest::startProgram(bool fixedFrames) {
    engine_.reset();
    platform_.reset();
    eng::HeadlessOptions ho;
    ho.assetRoot = dataDir();
    ho.frameTime = fixedFrames ? 1.0 / 60.0 : 0.0;
    ho.width = screenWidth;
    ho.height = screenHeight;
    platform_ = std::make_unique<eng::HeadlessPlatform>(ho);
    eng::EngineOptions eo;
    // The path comes from the platform, which therefore has to exist before the engine options are
    // filled in.
    eo.settingsFile = platform_->prefPath() + "settings.json";
    eo.fixedFrameTime = fixedFrames;
    eo.assetRoot = dataDir();
    engine_ = std::make_unique<eng::Engine>(*platform_, eo);
    registerTestTypes();
    engine_->scenes().readBuildList();
}

Probe* EngineTest::probe(eng::SceneObject* go, const std::string& label, bool noteUpdates) {
    // Set the label before it wakes, as a scene file would.
    world().beginBatch();
    auto* p = go->addComponent<Probe>();
    p->label = label;
    p->noteUpdates = noteUpdates;
    // Ending the batch lets the probe wake, so its "awake" note already carries the label given
    // here.
    world().endBatch();
    return p;
}

Probe* EngineTest::probeOf(const std::string& path) const {
    eng::SceneObject* g = engine_->world().findByPath(path);
    return g ? g->getComponent<Probe>() : nullptr;
}

}  // namespace enginetest
