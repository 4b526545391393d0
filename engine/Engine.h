// The engine: owns the World and every service, and runs one frame at a time
// in the fixed order documented in core/Component.h. Game code reaches the
// services through the free functions at the bottom (eng::settings(), ...).
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <chrono>
#include <functional>

#include "core/MainThreadQueue.h"
#include "input/PrimaryFinger.h"
#include "platform/Platform.h"
#include "core/World.h"
#include "core/WorldServices.h"

namespace eng {

class Settings;
class AdsSdk;
class Input;
class TweenManager;
class Physics;
class AudioSystem;
class SceneManager;
class Random;
class Assets;
class Camera;
class DrawSystem;
class ArtPreloader;
class Animator;
class UiPointer;
class UiLayout;
class FrameStats;
class RatePrompt;
class Collider;

struct EngineOptions {
    std::string settingsFile;     // full path of the stored-settings file
    uint64_t seed = 1;            // random numbers of the game
    bool fixedFrameTime = false;  // headless: every frame is exactly `fixedStep` long
    float fixedStep = 1.f / 60.f;  // the fixed frame's length (--fps)
    bool adsInGameTime = false;   // the simulated ads follow game time even with a real clock
    bool adsWorker = true;        // false: the simulated ads run no thread of their own
    std::string firstScene;       // loaded by start(); empty: build index 0
    std::string adsMode = "fill"; // the simulated ads: fill, nofill, offline, slow
    std::string assetRoot;        // folder of the assets, for file links to them
    bool stats = false;           // keep frame statistics (frameStats())
    // Keep each scene file parsed after its first load (headless runs load the
    // same few scenes thousands of times; a window keeps the memory instead).
    bool keepParsedScenes = false;
    std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
};

// The scene asked to start in is not in the build list (a wrong command line).
class UnknownScene : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Engine {
public:
    Engine(Platform& platform, EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    // Reads the build list and loads the first scene at once. UnknownScene when
    // the chosen first scene is not listed; AssetError when it has no file.
    void start();
    // One frame: input, fixed steps, updates, timers, tweens, animation, end of
    // frame (destroys, scene load), draw.
    void step();
    uint64_t frameCount() const { return frames_; }
    // A renderer without worker threads makes a load's art in slices of time
    // (ArtPreloader): until it is all made the world waits, and whoever runs
    // the frames calls makeArtAhead instead of step() -- no frame of the
    // world passes meanwhile, as if the load had taken that long at once.
    bool waitingForArt() const;
    void makeArtAhead(double ms);
    // A scene load asked for while the platform's assets are still on their
    // way waits for them: step() ends that frame just before the load, and
    // each step() after does nothing until they are in, then finishes the
    // frame from the load on. No frame of the world passes meanwhile, as if
    // the load had taken that long at once.
    bool waitingForFiles() const { return loadWaiting_; }
    // The program was away (a hidden page, an app in the background): the
    // next frame is as long as a fixed one, not the time it was away.
    void restartClock() { lastClock_ = -1; }

    // The game asks to end. A scripted player may take the request instead
    // (`instead` returns true: no quit); closing the window always quits.
    void quit() {
        if (!(quitInstead_ && quitInstead_())) quit_ = true;
    }
    void onQuit(std::function<bool()> instead) { quitInstead_ = std::move(instead); }
    bool quitRequested() const { return quit_; }
    // Opens http, https, market links, and file links to the game's own assets,
    // through the platform; anything else is refused with a log line saying why.
    bool openUrl(const std::string& url);
    // Why a link may not be opened, or "" when it may: another scheme; spaces,
    // control characters, shell metacharacters or text-direction marks; a file
    // link outside `assetRoot`.
    static std::string linkRefusal(const std::string& url, const std::string& assetRoot);
    // A file link to one of the game's assets.
    std::string assetUrl(const std::string& relPath) const;

    // Called after each frame is drawn, before it is shown (screenshots).
    void onDrawn(std::function<void(Renderer&)> f) { drawn_.push_back(std::move(f)); }
    // Called at the start of each frame before input is read (scripted players).
    void onFrameStart(std::function<void()> f) { frameStart_.push_back(std::move(f)); }
    bool drawsThisFrame() const;
    // Input given by a scripted player (autoplay, monkey, tests): read with the
    // platform's events at the start of the next frame, as if a person gave it.
    void inject(const InputEvent& e) { injected_.push_back(e); }
    // Recording and replaying a run. Called with each frame's length once it is
    // known, before anything of the frame runs; a replay may change it.
    void onFrameTime(std::function<void(uint64_t frame, float& dt)> f) { frameTimeHooks_.push_back(std::move(f)); }
    // Called with the frame's input events once they are gathered (the
    // platform's and the injected ones), before any is handled; a replay
    // replaces them with the recorded ones.
    void onInput(std::function<void(uint64_t frame, std::vector<InputEvent>& events)> f) {
        inputHooks_.push_back(std::move(f));
    }

    // A press on a UI button that is still held.
    bool uiPressInProgress() const;

    // A question over the scene holds it still: while held, the world's clock,
    // its physics, updates, timers, tweens, animators and particles stand still;
    // UI presses and clicks still work, and `holder` alone gets its update().
    // The hold ends with release() or once the holder is gone (a load ends it).
    void hold(Component& holder) { holder_ = Handle<Component>(&holder); }
    void release() { holder_.reset(); }
    bool held() const { return bool(holder_); }

    World& world() { return *world_; }
    Platform& platform() { return platform_; }
    Settings& settings() { return *settings_; }
    AdsSdk& ads() { return *ads_; }
    RatePrompt& ratePrompt() { return *rate_; }
    Input& input() { return *input_; }
    TweenManager& tweens() { return *tweens_; }
    Physics& physics() { return *physics_; }
    AudioSystem& audio() { return *audio_; }
    SceneManager& scenes() { return *scenes_; }
    Random& random() { return *random_; }
    Assets& assets() { return *assets_; }
    DrawSystem& draw() { return *draw_; }
    // The UI as laid out on the screen: what is drawn where, what a press hits.
    UiLayout& uiLayout() { return *layout_; }
    ArtPreloader& artAhead() { return *artAhead_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    const EngineOptions& options() const { return options_; }
    // Null unless the options asked for statistics.
    const FrameStats* frameStats() const { return stats_.get(); }

    // The frame time cap: a stall never skips the game ahead.
    static constexpr float kMaxFrameTime = 1.f / 3.f;
    static constexpr float kFixedFrameTime = 1.f / 60.f;

private:
    float nextFrameTime();
    void readInput(bool worldStill);  // worldStill: a question holds the world (no pressed / lifted)
    void handleEvent(const InputEvent& e, bool worldStill);
    bool takesPrimaryOver(Vec2 pos) const;
    void runWorld(float dt);
    void pointerDown(Vec2 pos);
    void pointerUp(Vec2 pos);
    bool drawFrame();  // false: nothing drawn
    struct AdArt {
        std::shared_ptr<const Sprite> banner, interstitial, rewarded, close;
    };
    AdArt loadAdArt();
    void beginFrame();   // step() up to the scene load
    void finishLoad();   // the frame's scene load, if one was asked for

    Platform& platform_;
    EngineOptions options_;
    MainThreadQueue mainThread_;
    std::unique_ptr<Assets> assets_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<World> world_;
    WorldServices worldServices_;  // what the world's components are handed
    std::unique_ptr<Input> input_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<UiLayout> layout_;
    std::unique_ptr<DrawSystem> draw_;
    std::unique_ptr<ArtPreloader> artAhead_;
    std::unique_ptr<UiPointer> ui_;
    std::unique_ptr<AdsSdk> ads_;
    std::unique_ptr<FrameStats> stats_;
    RenderCounters drawnCounters_;  // the renderer's, as the frame drawn last left them
    std::unique_ptr<AdArt> adArt_;
    std::vector<Handle<Animator>> animators_;  // this frame's, kept so a frame allocates nothing
    uint64_t animatorsAt_ = ~0ull;              // the world's componentsVersion() they were listed at
    std::unique_ptr<RatePrompt> rate_;
    std::vector<std::function<void(Renderer&)>> drawn_;
    std::vector<std::function<void()>> frameStart_;
    std::vector<std::function<void(uint64_t, float&)>> frameTimeHooks_;
    std::vector<std::function<void(uint64_t, std::vector<InputEvent>&)>> inputHooks_;
    std::vector<InputEvent> events_, injected_, heard_;
    PrimaryFinger fingers_;
    std::vector<Handle<Component>> handlers_;  // the press and drag handlers' list, kept
    std::vector<Handle<Collider>> offUnder_;  // the switched-off boxes under a press, kept
    std::vector<Handle<Collider>> under_;     // the boxes that are on under a press, kept
    Handle<SceneObject> pressedObject_;
    Handle<Component> pressedCollider_;
    Handle<Component> holder_;  // the question holding the scene still, if any
    uint64_t pressFrame_ = 0;
    uint64_t frames_ = 0;
    double lastClock_ = -1;
    bool quit_ = false;
    bool loadWaiting_ = false;  // the frame stopped before its load (waitingForFiles)
    std::function<bool()> quitInstead_;
};

inline World& world() { return Engine::current().world(); }
inline Settings& settings() { return Engine::current().settings(); }
inline AdsSdk& ads() { return Engine::current().ads(); }
inline RatePrompt& ratePrompt() { return Engine::current().ratePrompt(); }
inline Input& input() { return Engine::current().input(); }
inline TweenManager& tweens() { return Engine::current().tweens(); }
inline AudioSystem& audio() { return Engine::current().audio(); }
inline SceneManager& scenes() { return Engine::current().scenes(); }
inline Random& random() { return Engine::current().random(); }
inline Assets& assets() { return Engine::current().assets(); }
inline float deltaTime() { return Engine::current().world().deltaTime(); }
inline double timeNow() { return Engine::current().world().time(); }
inline void destroy(Object* o) { Engine::current().world().destroy(o); }
inline void destroy(Object* o, float delay) { Engine::current().world().destroy(o, delay); }
inline SceneObject* find(std::string_view name) { return Engine::current().world().find(name); }

}  // namespace eng
