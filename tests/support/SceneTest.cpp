/*
 * Runs the engine on a headless platform inside a gtest fixture and turns test calls into input
 * events and frames. Each gesture pushes a pointer or back event to the platform, then steps the
 * engine once so the frame can take it in; drags, holds and taps are built from these. World
 * positions go through the main camera to screen positions first. The platform, engine and
 * settings folder are shared by the methods, and SetUp has to create them before anything else is
 * called.
 */
#include "SceneTest.h"

#include <filesystem>
#include <random>

#include "RegisterComponents.h"
#include "RunState.h"
#include "play/Monkey.h"
#include "render/DrawSystem.h"
#include "render/Sprites.h"

namespace pizza::test {

std::string assetDir() { return PIZZA_ASSET_DIR; }

void SceneTest::SetUp() {
    eng::Log::get().setQuiet(true);
    eng::Log::get().clear();
    std::random_device rd;
    // A random number and the process id keep the folders of tests running at the same time apart.
    settingsDir_ = (std::filesystem::temp_directory_path() /
                    ("pizza-test-" + std::to_string(rd()) + "-" + std::to_string(::getpid())))
                       .string();
    startProgram();
}

void SceneTest::TearDown() {
    stopProgram();
    // With an error code given, remove_all reports a failure there instead of throwing, so cleanup
    // can't end the test run.
    std::error_code ec;
    std::filesystem::remove_all(settingsDir_, ec);
}

void SceneTest::startProgram() {
    startNewRun();
    eng::HeadlessOptions ho;
    ho.assetRoot = assetDir();
    ho.settingsDir = settingsDir_;
    ho.frameTime = 1.0 / fps_;
    platform_ = std::make_unique<eng::HeadlessPlatform>(ho);
    eng::EngineOptions eo;
    eo.settingsFile = platform_->prefPath() + "settings.json";
    eo.seed = seed;
    eo.fixedFrameTime = fps_ == 60;
    eo.assetRoot = assetDir();
    eo.stats = stats;
    engine_ = std::make_unique<eng::Engine>(*platform_, eo);
    registerComponents();
    registerPlays();
    engine_->scenes().readBuildList();
}

void SceneTest::stopProgram() {
    // The engine was built with a reference to the platform, so it has to go first.
    engine_.reset();
    platform_.reset();
}

void SceneTest::restartProgram() {
    std::string current = currentScene();
    stopProgram();
    startProgram();
}

void SceneTest::load(const std::string& scene) {
    engine_->scenes().loadNow(scene);
    ASSERT_EQ(currentScene(), scene) << "scene did not load: " << engine_->scenes().lastMissing();
    step();
}

void SceneTest::step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->step();
}

void SceneTest::setFrameRate(int fps) {
    // Set before the restart, because startProgram reads it for the frame time.
    fps_ = fps;
    restartProgram();
}

void SceneTest::run(float seconds) { step(int(seconds * float(fps_) + 0.5f)); }

// The condition is checked before each frame and once more after the last, so a limit of 0 still
// checks it once without stepping. The frame count is cut down, not rounded: 0.99 s at 60 fps
// gives 59 frames.
bool SceneTest::runUntil(const std::function<bool()>& done, float maxSeconds) {
    int frames = int(maxSeconds * float(fps_));
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        engine_->step();
    }
    return done();
}

std::string SceneTest::lastLoaded() const {
    auto& h = engine_->scenes().history();
    return h.empty() ? "" : h.back();
}

eng::SceneObject* SceneTest::findAny(const std::string& name) const {
    return engine_->world().findNamed(name, true);
}

eng::SceneObject* SceneTest::find(const std::string& name) const {
    eng::SceneObject* g = findAny(name);
    return g && g->activeInTree() ? g : nullptr;
}

// ---------------------------------------------------------------- input

static eng::InputEvent event(eng::InputEvent::Kind k, eng::Vec2 p) {
    eng::InputEvent e;
    e.kind = k;
    e.pos = p;
    return e;
}

eng::Vec2 SceneTest::screenOf(eng::Vec3 w) const {
    eng::Camera* cam = eng::Camera::main();
    return cam ? cam->worldToScreen(w) : eng::Vec2{};
}

void SceneTest::press(eng::Vec2 s) {
    platform_->push(event(eng::InputEvent::Kind::PointerDown, s));
    step();
}

void SceneTest::moveTo(eng::Vec2 s) {
    platform_->push(event(eng::InputEvent::Kind::PointerMove, s));
    step();
}

void SceneTest::release(eng::Vec2 s) {
    platform_->push(event(eng::InputEvent::Kind::PointerUp, s));
    step();
}

void SceneTest::tap(eng::Vec2 s) {
    press(s);
    release(s);
}

void SceneTest::dragWorld(eng::Vec3 from, eng::Vec3 to, float seconds, bool releaseAtEnd) {
    pressWorld(from);
    // At least one move, so a drag of 0 seconds still reaches its end point. At 60 fps, 0.5 s
    // gives 30 moves, each covering 1/30 of the path; the press and the release take a frame each
    // on top.
    int frames = std::max(1, int(seconds * float(fps_) + 0.5f));
    for (int i = 1; i <= frames; ++i) moveWorld(eng::lerp(from, to, float(i) / float(frames)));
    if (releaseAtEnd) releaseWorld(to);
}

void SceneTest::holdWorld(eng::Vec3 at, float seconds) {
    pressWorld(at);
    int frames = std::max(1, int(seconds * float(fps_) + 0.5f));
    for (int i = 0; i < frames; ++i) moveWorld(at);
    releaseWorld(at);
}

void SceneTest::tapUi(const std::string& name) {
    eng::SceneObject* g = find(name);
    // A failed assertion leaves only this function; the calling test goes on.
    ASSERT_NE(g, nullptr) << "no active UI element \"" << name << "\"";
    eng::UiRect r;
    ASSERT_TRUE(engine_->uiLayout().rectOf(*g, platform_->width(), platform_->height(), r)) << name << " is not on a canvas";
    tap({r.box.x + r.box.w / 2, r.box.y + r.box.h / 2});
}

void SceneTest::back() {
    platform_->push(event(eng::InputEvent::Kind::Back, {}));
    step();
}

std::vector<std::string> SceneTest::clipsPlayed() const {
    std::vector<std::string> out;
    for (auto& p : engine_->audio().history()) out.push_back(p.clip);
    return out;
}

}  // namespace pizza::test
