// The scene-test harness: the real game, headless, with the real scene files.
// Load a scene, give it the input a player gives (press at a world point, drag
// along a path, hold for a time, tap a UI element, the back key), step frames,
// and look at the objects.
//
//   class MenuTest : public pizza::test::SceneTest {};
//   TEST_F(MenuTest, PlayGoesToCleaningFirst) {
//       load("1.MainMenu");
//       tapUi("PlayButton");
//       run(1.3f);
//       EXPECT_EQ(requestedScene(), "LoadingScene");
//   }
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine.h"
#include "audio/Audio.h"
#include "backend/headless/HeadlessPlatform.h"
#include "core/Log.h"
#include "scene/SceneManager.h"
#include "settings/Settings.h"

namespace pizza::test {

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // ---- the program
    eng::Engine& engine() { return *engine_; }
    eng::HeadlessPlatform& platform() { return *platform_; }
    eng::Settings& settings() { return engine_->settings(); }
    eng::World& world() { return engine_->world(); }
    // Ends this run of the program and starts a new one with the same stored settings.
    void restartProgram();
    // Restarts the program with frames of 1/fps s from the platform's clock (60:
    // the fixed frames the headless game runs); run() and runUntil() follow it.
    void setFrameRate(int fps);
    int frameRate() const { return fps_; }
    // Settings to write before the next start (e.g. a stored consent), then restartProgram().
    const std::string& settingsDir() const { return settingsDir_; }
    uint64_t seed = 1;
    bool stats = false;  // keep frame statistics (engine().frameStats()) from the next start

    // ---- scenes and time
    void load(const std::string& scene);  // at once, then one frame (starts)
    void step(int frames = 1);
    void run(float seconds);               // whole frames of 1/60 s (see setFrameRate)
    // Steps until `done` holds; false if `maxSeconds` passed first.
    bool runUntil(const std::function<bool()>& done, float maxSeconds = 10);
    std::string currentScene() const { return engine_->scenes().current(); }
    // The scene loaded after the last one, waiting for the end of the frame, or "".
    std::string lastLoaded() const;
    float time() const { return float(engine_->world().time()); }

    // ---- objects
    eng::SceneObject* find(const std::string& nameOrPath) const;  // active objects; "A/B" below the first A
    eng::SceneObject* findAny(const std::string& nameOrPath) const;  // inactive ones too
    template <class T>
    T* get(const std::string& nameOrPath) const {
        eng::SceneObject* g = findAny(nameOrPath);
        return g ? g->getComponent<T>() : nullptr;
    }
    template <class T>
    T* first() const {
        auto& all = engine_->world().all<T>();
        return all.empty() ? nullptr : all.front();
    }

    // ---- input, as a player gives it (each gesture steps the frames it takes)
    void press(eng::Vec2 screen);
    void moveTo(eng::Vec2 screen);  // one frame
    void release(eng::Vec2 screen);
    void tap(eng::Vec2 screen);
    eng::Vec2 screenOf(eng::Vec3 world) const;
    void pressWorld(eng::Vec3 w) { press(screenOf(w)); }
    void moveWorld(eng::Vec3 w) { moveTo(screenOf(w)); }
    void releaseWorld(eng::Vec3 w) { release(screenOf(w)); }
    void tapWorld(eng::Vec3 w) { tap(screenOf(w)); }
    // Press at `from`, move in a straight line to `to` over `seconds`, release there.
    void dragWorld(eng::Vec3 from, eng::Vec3 to, float seconds, bool releaseAtEnd = true);
    // Press at `at` and keep the finger there for `seconds`, then release.
    void holdWorld(eng::Vec3 at, float seconds);
    // Taps the middle of a UI element; fails the test if it is not on screen.
    void tapUi(const std::string& nameOrPath);
    void back();

    // ---- what was heard and said
    std::vector<std::string> clipsPlayed() const;  // clip names, in order
    const std::vector<eng::PlayRecord>& plays() const { return engine_->audio().history(); }
    bool logged(const std::string& line) const { return eng::Log::get().contains(line); }

private:
    void startProgram();
    void stopProgram();
    std::string settingsDir_;
    int fps_ = 60;
    std::unique_ptr<eng::HeadlessPlatform> platform_;
    std::unique_ptr<eng::Engine> engine_;
};

// The folder of the game's assets.
std::string assetDir();

}  // namespace pizza::test
