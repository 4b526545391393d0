// The built-in player: gestures into timed input events, one play per scene, screenshots.
#include "play/AutoPlayer.h"
#include "Shared.h"

#include <cstdio>

#include "ads/AdsSdk.h"
#include "ui/UiLayout.h"
#include "render/Sprites.h"
#include "scene/SceneManager.h"

namespace pizza {

using eng::InputEvent;
using eng::Vec2;
using eng::Vec3;

// Declared ahead of its definition because answerQuestion, higher up, already builds events with
// it.
static InputEvent event(InputEvent::Kind k, Vec2 p);

// The map is built on the first call, so plays can register before any player exists, whatever
// order static objects are set up in.
std::map<std::string, PlayFactory>& AutoPlayer::plays() {
    static std::map<std::string, PlayFactory> m;
    return m;
}

// Registering the same scene again replaces its earlier factory.
void AutoPlayer::registerPlay(const SceneId& scene, PlayFactory f) { plays()[scene.name] = std::move(f); }

// Two generators from one seed: random disturbances draw from their own, so they do not use up
// numbers of the one behind tapUi and the plays. The hooks below hold `this`, so the player must
// stay at its address for as long as the engine calls them.
AutoPlayer::AutoPlayer(eng::Engine& engine, AutoPlayerOptions options)
    : engine_(engine), opt_(std::move(options)), rng_(opt_.seed * 7919 + 17),
      disturbRng_(opt_.seed ^ 0x64697374757262ull) {
    nextDisturbance_ = disturbRng_.range(2.f, 8.f);
    engine_.scenes().onLoaded([this](const std::string& name) { sceneEntered(name); });
    engine_.onFrameStart([this] { frame(); });
    engine_.onDrawn([this](eng::Renderer& r) {
        // A screenshot step in frame() sets the name, and the drawing that follows saves it here.
        // The name is cleared even when saving fails, so a shot is tried once and shots_ lists
        // only saved files.
        if (pendingShot_.empty()) return;
        std::string path = opt_.screenshotDir + "/" + pendingShot_;
        if (r.saveScreenshot(path)) shots_.push_back(pendingShot_);
        pendingShot_.clear();
        if (opt_.setDrawing) opt_.setDrawing(false);
    });
    // A scene loaded before the hook was set gets no onLoaded call, so it is entered by hand.
    if (!engine_.scenes().current().empty()) sceneEntered(engine_.scenes().current());
}

void AutoPlayer::sceneEntered(const std::string& name) {
    // Gestures still queued were aimed at the scene before; none may reach this one.
    steps_.clear();
    sceneStart_ = engine_.world().time();
    lastInput_ = sceneStart_;
    cursor_ = sceneStart_;
    visits_ = ++visitCount_[name];
    // Each load makes a new play object, so what a play remembers lasts one visit.
    play_.reset();
    if (opt_.play)
        if (auto it = plays().find(name); it != plays().end()) play_ = it->second();
    // Every scene is shown once the curtain has opened.
    if (!opt_.screenshotDir.empty() && visits_ <= 2) {
        wait(1.0f);
        screenshot("start");
    }
}

int AutoPlayer::orderInMaking() const { return runState().stats.ordersPaid + 1; }

const std::string& AutoPlayer::scene() const { return engine_.scenes().current(); }
double AutoPlayer::sceneTime() const { return engine_.world().time() - sceneStart_; }

// Delays add up from the last queued step, or from now if that is past. With now 10 and the cursor
// at 9.2, a tap presses at 10, lifts at 10.08 and ends at 10.18. Times never go backwards as long
// as delays are not negative, so frame() need only look at the front.
void AutoPlayer::queue(double delay, std::function<void()> f) {
    double now = engine_.world().time();
    if (cursor_ < now) cursor_ = now;
    cursor_ += delay;
    steps_.push_back({cursor_, std::move(f)});
}

// All input goes out here, which keeps the stuck timer and fingerDown_ right. Waits and
// screenshots do not pass through, so they do not count as input.
void AutoPlayer::inject(const eng::InputEvent& e) {
    lastInput_ = engine_.world().time();
    ++events_;
    if (e.kind == eng::InputEvent::Kind::PointerDown) fingerDown_ = true;
    if (e.kind == eng::InputEvent::Kind::PointerUp) fingerDown_ = false;
    engine_.inject(e);
}

void AutoPlayer::frame() {
    if (engine_.held()) return answerQuestion();
    heldFrames_ = 0;
    double now = engine_.world().time();
    if (opt_.play && !stuck_ && now - lastInput_ > kStuckSeconds) {
        stuck_ = true;
        char line[200];
        std::snprintf(line, sizeof line, "the built-in player is stuck in \"%s\": nothing to do for %.0f s of game time",
                      scene().c_str(), kStuckSeconds);
        stuckReason_ = line;
    }
    if (steps_.empty() && opt_.play && engine_.ads().fullScreenOpen()) {
        // A full-screen ad: look at it a moment, then close it as a player would.
        eng::Platform& p = engine_.platform();
        eng::RectF close = eng::AdsSdk::closeButtonRect(p.width(), p.height());
        wait(1.5f);
        // Counts rounds, not saved files: from the third on, the ad is only closed.
        if (adShots_++ < 2) screenshot("ad");
        tap({close.x + close.w / 2, close.y + close.h / 2});
    }
    // The finger is checked as well as the queue, because after press() a play may have an empty
    // queue with the finger still down.
    if (steps_.empty() && opt_.disturbed && !fingerDown_ && now >= nextDisturbance_ && !engine_.ads().fullScreenOpen())
        disturb();
    // An ad or a disturbance above has filled the queue, so the play is asked only when neither
    // came.
    if (steps_.empty() && play_) play_->think(*this);
    // The tolerance absorbs rounding in the summed delays. After a long frame several steps may be
    // due, and they run in order.
    while (!steps_.empty() && steps_.front().at <= now + 1e-9) {
        // Taken out of the queue before it runs, so the step survives if the queue changes
        // meanwhile.
        auto f = std::move(steps_.front().run);
        steps_.pop_front();
        f();
    }
}

// A question holds the scene still ("Leave this pizza?"), and the game's clock
// with it, so the gestures queued in game time wait: the player reads it for a
// third of a second and answers by frames. It stays with its pizza; disturbed,
// it now and then leaves.
void AutoPlayer::answerQuestion() {
    ++heldFrames_;
    if (heldFrames_ == 20) {
        bool leave = opt_.disturbed && disturbRng_.range(0, 100) < 25;
        eng::SceneObject* button = find(leave ? "LeaveQuestion/Panel/YesButton" : "LeaveQuestion/Panel/NoButton");
        // A negative x marks a button not found: press and release are then skipped, and the back
        // key is left to answer.
        answerAt_ = button ? uiCenter(*button) : Vec2{-1, -1};
        if (answerAt_.x >= 0) inject(event(InputEvent::Kind::PointerDown, answerAt_));
    } else if (heldFrames_ == 25 && answerAt_.x >= 0) {
        inject(event(InputEvent::Kind::PointerUp, answerAt_));
    } else if (heldFrames_ == 60) {
        // Still asked: the buttons did not take the press (something covers
        // them); the back key answers as well.
        inject(event(InputEvent::Kind::Back, {}));
    } else if (heldFrames_ > 120) {
        // The count starts over, so a question still open gets the whole sequence again.
        heldFrames_ = 0;
    }
}

// A random gesture between two of the player's own: mostly a tap or a drag
// anywhere, now and then a hold, rarely the back key (which leaves a stage).
void AutoPlayer::disturb() {
    eng::Random& r = disturbRng_;
    nextDisturbance_ = engine_.world().time() + r.range(2.f, 9.f);
    ++disturbances_;
    eng::Platform& p = engine_.platform();
    float w = float(p.width()), h = float(p.height());
    // Braces fix the order of the two draws, which keeps a seed's gestures repeatable.
    Vec2 at{r.range(0.f, w), r.range(0.f, h)};
    // The limits are cumulative: 60 passes 3 and 55 and falls under 65, so it is a hold.
    int what = r.range(0, 100);
    if (what < 3) return back();
    if (what < 55) return tap(at);
    if (what < 65) return hold(at, r.range(0.3f, 2.f));
    Vec2 to{std::clamp(at.x + r.range(-0.5f, 0.5f) * w, 0.f, w), std::clamp(at.y + r.range(-0.5f, 0.5f) * h, 0.f, h)};
    drag(at, to, r.range(0.05f, 1.2f));
}

// ---------------------------------------------------------------- gestures

static InputEvent event(InputEvent::Kind k, Vec2 p) {
    InputEvent e;
    e.kind = k;
    e.pos = p;
    return e;
}

void AutoPlayer::tap(Vec2 s) {
    queue(0, [this, s] { inject(event(InputEvent::Kind::PointerDown, s)); });
    queue(0.08, [this, s] { inject(event(InputEvent::Kind::PointerUp, s)); });
    // The empty step keeps the queue busy, so the next gesture or think() comes a moment after the
    // lift.
    queue(0.1, [] {});
}

// The point is worked out now, not when the tap is played.
void AutoPlayer::tapWorld(Vec3 w) { tap(toScreen(w)); }

Vec2 AutoPlayer::toScreen(Vec3 w) const {
    eng::Camera* cam = eng::Camera::main();
    return cam ? cam->worldToScreen(w) : Vec2{};
}

eng::SceneObject* AutoPlayer::find(const std::string& name) const {
    eng::SceneObject* g = engine_.world().findNamed(name);
    return g && g->activeInTree() ? g : nullptr;
}

// Answers {-1, -1} when the layout has no rectangle for the object; callers test x.
Vec2 AutoPlayer::uiCenter(eng::SceneObject& go) const {
    eng::UiRect r;
    eng::Platform& p = engine_.platform();
    if (!engine_.uiLayout().rectOf(go, p.width(), p.height(), r)) return {-1, -1};
    return {r.box.x + r.box.w / 2, r.box.y + r.box.h / 2};
}

// Looks the element up at once, so one that an earlier tap opens must be waited for first. True
// means the tap was queued, not that anything answered it.
bool AutoPlayer::tapUi(const std::string& name) {
    eng::SceneObject* go = find(name);
    if (!go) return false;
    Vec2 c = uiCenter(*go);
    if (c.x < 0) return false;
    // A person's finger lands a little off the middle.
    c.x += rng_.range(-6.f, 6.f);
    c.y += rng_.range(-6.f, 6.f);
    tap(c);
    return true;
}

void AutoPlayer::drag(Vec2 from, Vec2 to, float seconds) { stroke({from, to}, seconds); }

void AutoPlayer::dragWorld(Vec3 from, Vec3 to, float seconds) { drag(toScreen(from), toScreen(to), seconds); }

void AutoPlayer::stroke(const std::vector<Vec2>& pts, float seconds) {
    if (pts.empty()) return;
    queue(0, [this, p = pts.front()] { inject(event(InputEvent::Kind::PointerDown, p)); });
    const float step = 1.f / 60.f;
    int frames = std::max(1, int(seconds / step));
    for (int i = 1; i <= frames; ++i) {
        Vec2 p = pts.front();
        if (pts.size() > 1) {
            // Each stretch between points gets equal time, whatever its length. With 3 points and
            // 4 frames t runs 0.5, 1, 1.5, 2; k is capped at 1, so the last frame has f = 1 and
            // lands on the final point.
            float t = float(i) / float(frames) * float(pts.size() - 1);
            size_t k = std::min(size_t(t), pts.size() - 2);
            float f = t - float(k);
            p = {pts[k].x + (pts[k + 1].x - pts[k].x) * f, pts[k].y + (pts[k + 1].y - pts[k].y) * f};
        }
        queue(step, [this, p] { inject(event(InputEvent::Kind::PointerMove, p)); });
    }
    queue(step, [this, p = pts.back()] { inject(event(InputEvent::Kind::PointerUp, p)); });
    queue(0.1, [] {});
}

void AutoPlayer::hold(Vec2 s, float seconds) { stroke({s, s}, seconds); }

// Adds no pause and no lift: the play can think with the finger down, and must end with release().
void AutoPlayer::press(Vec2 s) {
    queue(0, [this, s] { inject(event(InputEvent::Kind::PointerDown, s)); });
}

// `from` is where the finger already is, so the first move sent is one step along.
void AutoPlayer::moveFinger(Vec2 from, Vec2 to, float seconds) {
    const float step = 1.f / 60.f;
    int frames = std::max(1, int(seconds / step + 0.5f));
    for (int i = 1; i <= frames; ++i) {
        float t = float(i) / float(frames);
        Vec2 p{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
        queue(step, [this, p] { inject(event(InputEvent::Kind::PointerMove, p)); });
    }
}

void AutoPlayer::release(Vec2 s) {
    queue(1.f / 60.f, [this, s] { inject(event(InputEvent::Kind::PointerUp, s)); });
    queue(0.05, [] {});
}

void AutoPlayer::back() {
    queue(0, [this] { inject(event(InputEvent::Kind::Back, {})); });
    queue(0.1, [] {});
}

void AutoPlayer::wait(float seconds) { queue(seconds, [] {}); }

void AutoPlayer::screenshot(const std::string& name) {
    if (opt_.screenshotDir.empty()) return;
    // Number and scene name are taken when the step runs, so files are numbered in the order the
    // shots are made.
    queue(0, [this, name] {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%03d_", ++shotSeq_);
        pendingShot_ = prefix + scene() + "_" + name + ".png";
        if (opt_.setDrawing) opt_.setDrawing(true);
    });
    // Puts the next step a frame later, so the picture is normally drawn before anything else
    // happens.
    queue(1.f / 60.f, [] {});
}

}  // namespace pizza
