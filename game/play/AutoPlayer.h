// The built-in player: plays the game through input events only (presses,
// drags, holds, the back key), as a person would. Each scene has a play of its
// own, registered by scene name, that looks at the screen and chooses the next
// gesture; the player turns gestures into timed input events.
// It also takes the screenshots of each scene when asked to.
#pragma once
#include "frame/Scenes.h"
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "Engine.h"
#include "core/Random.h"

namespace pizza {

class AutoPlayer;

class ScenePlay {
public:
    virtual ~ScenePlay() = default;
    // Called whenever the player has no gesture left to give.
    virtual void think(AutoPlayer& p) = 0;
};

using PlayFactory = std::function<std::unique_ptr<ScenePlay>()>;

struct AutoPlayerOptions {
    bool play = true;              // false: screenshots only, no input
    uint64_t seed = 1;
    bool mistakes = false;         // now and then a player's mistake (a wrong shape, a burnt pizza, a missed fork)
    // Between its own gestures, now and then a random press, drag or back key
    // (seeded): the player has to find its way on from wherever that leaves it.
    bool disturbed = false;
    std::set<int> wrongShapeFor;   // orders of the run (1 = the first) made in a wrong shape on purpose
    std::string screenshotDir;     // empty: no screenshots
    std::function<void(bool)> setDrawing;  // headless: turn drawing on for a shot
};

class AutoPlayer {
public:
    AutoPlayer(eng::Engine& engine, AutoPlayerOptions options);
    static void registerPlay(const SceneId& scene, PlayFactory f);

    // ---- gestures, queued one after the other
    void tap(eng::Vec2 screen);
    void tapWorld(eng::Vec3 world);
    // Taps the middle of a UI element found by name or path; false if not on screen.
    bool tapUi(const std::string& name);
    void drag(eng::Vec2 from, eng::Vec2 to, float seconds);
    void dragWorld(eng::Vec3 from, eng::Vec3 to, float seconds);
    // Presses, moves through the points (screen) in `seconds`, releases.
    void stroke(const std::vector<eng::Vec2>& points, float seconds);
    void hold(eng::Vec2 screen, float seconds);
    // A finger's gesture in pieces, for plays that look at the screen while it is down.
    void press(eng::Vec2 screen);
    void moveFinger(eng::Vec2 from, eng::Vec2 to, float seconds);  // one move per frame
    void release(eng::Vec2 screen);
    void back();
    void wait(float seconds);
    void screenshot(const std::string& name);

    // ---- what the player sees
    eng::Engine& engine() { return engine_; }
    eng::SceneObject* find(const std::string& name) const;  // an active object
    bool visible(const std::string& name) const { return find(name) != nullptr; }
    // The controller of the stage played (one a scene), or null between scenes.
    template <class Stage>
    Stage* stage() {
        const auto& all = engine_.world().all<Stage>();
        return all.empty() ? nullptr : all.front();
    }
    eng::Vec2 toScreen(eng::Vec3 world) const;
    double sceneTime() const;
    const std::string& scene() const;
    eng::Random& random() { return rng_; }
    const AutoPlayerOptions& options() const { return opt_; }
    bool firstVisit() const { return visits_ <= 1; }  // of the current scene
    int orderInMaking() const;  // 1 for the run's first order, counted by the orders paid
    // Screenshots taken so far (file names).
    const std::vector<std::string>& shots() const { return shots_; }
    // Input events given, and how many of the gestures were random ones.
    uint64_t eventsGiven() const { return events_; }
    uint64_t disturbances() const { return disturbances_; }

    // The frame hook: emits due events, or asks the scene's play.
    void frame();

    // A scene in which the player has given no input for this long is one it
    // cannot get through: the run should end and say so.
    static constexpr double kStuckSeconds = 30;
    bool stuck() const { return stuck_; }
    const std::string& stuckReason() const { return stuckReason_; }

private:
    struct Step {
        double at;
        std::function<void()> run;
    };
    void queue(double delay, std::function<void()> f);
    void inject(const eng::InputEvent& e);
    void sceneEntered(const std::string& name);
    void disturb();
    void answerQuestion();
    eng::Vec2 uiCenter(eng::SceneObject& go) const;

    eng::Engine& engine_;
    AutoPlayerOptions opt_;
    eng::Random rng_;
    std::deque<Step> steps_;
    double cursor_ = 0;  // time the last queued step happens
    double lastInput_ = 0;
    bool stuck_ = false;
    std::string stuckReason_;
    std::unique_ptr<ScenePlay> play_;
    std::map<std::string, int> visitCount_;
    int visits_ = 0;
    double sceneStart_ = 0;
    std::string pendingShot_;
    std::vector<std::string> shots_;
    int shotSeq_ = 0;
    int adShots_ = 0;
    eng::Random disturbRng_;
    double nextDisturbance_ = 0;
    uint64_t events_ = 0, disturbances_ = 0;
    bool fingerDown_ = false;  // a gesture of the play's is under way
    int heldFrames_ = 0;       // frames a question has held the scene still
    eng::Vec2 answerAt_{-1, -1};
    static std::map<std::string, PlayFactory>& plays();
};

// The plays of the game frame (menu and loading scene).
void registerFramePlays();

}  // namespace pizza
