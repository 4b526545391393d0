// How the built-in player cleans the kitchen: it picks the one tool the grid
// offers, then works it as a person would — the sponge and the cloth in long
// strokes to and fro over the worktop, the duster swept across each cobweb in
// turn — without lifting the finger until the stage takes the tool away, and
// presses next.
#include <string>
#include <vector>

#include "frame/GameManager.h"
#include "Shared.h"
#include "physics/Physics.h"
#include "frame/Scenes.h"
#include "play/AutoPlayer.h"
#include "stages/CleaningDrag.h"
#include "ui/Ui.h"

namespace pizza {

namespace {

using eng::Vec2;
using eng::Vec3;

class CleaningPlay : public ScenePlay {
public:
    void think(AutoPlayer& p) override {
        if (p.sceneTime() < 1.2) return p.wait(0.2f);  // the curtain opens
        if (scrubbing_) return scrub(p);
        if (p.visible("NextBtn")) return finish(p);
        if (p.visible("CleaningGrid")) return choose(p);
        for (const char* tool : {"Sponge", "Cloth", "Duster"})
            if (eng::SceneObject* t = p.find(tool); t && atRest(*t))
                return takeUp(p, *t);
        p.wait(0.2f);  // a tool slides in or out, or glides back
    }

private:
    // In view, draggable and not gliding back (its collider is off until it is back).
    static bool atRest(eng::SceneObject& t) {
        auto* d = t.getComponent<CleaningDrag>();
        return d && !d->returning() && std::abs(t.transform.position().x - (-2.88f)) < 0.05f;
    }

    void choose(AutoPlayer& p) {
        for (const char* b : {"CleaningGrid/SpongeBtn", "CleaningGrid/ClothBtn", "CleaningGrid/DusterBtn"}) {
            eng::SceneObject* go = p.find(b);
            auto* btn = go ? go->getComponent<eng::Button>() : nullptr;
            if (btn && btn->interactable) {
                p.wait(0.3f);  // a look at the grid
                if (chosen_++ == 0) p.screenshot("tools");
                p.tapUi(b);
                strokes_ = 0;
                return;
            }
        }
        p.wait(0.2f);
    }

    // The finger goes down on the tool at rest; scrub() moves it on.
    void takeUp(AutoPlayer& p, eng::SceneObject& tool) {
        tool_ = eng::Handle<eng::SceneObject>(&tool);
        finger_ = p.toScreen(tool.transform.position());
        scrubbing_ = true;
        leg_ = 0;
        p.press(finger_);
    }

    // One leg of the stroke at a time, looking between legs: once the stage
    // has taken the tool's drag away its work is done and the finger lifts.
    void scrub(AutoPlayer& p) {
        eng::SceneObject* tool = tool_.get();
        if (!tool || !tool->getComponent<CleaningDrag>() || leg_ > kMostLegs) {
            scrubbing_ = false;
            p.release(finger_);
            return;
        }
        const std::string& name = tool->name();
        if (leg_ == 1 && strokes_++ == 0)
            p.screenshot(name == "Cloth" && runState().game.CleaningCount ? "cloth_dust" : shotName(name));
        Vec2 to;
        float seconds;
        if (name == "Duster") {
            eng::SceneObject* web = nullptr;
            for (const char* w : {"Cobweb1", "Cobweb2", "Cobweb3"})
                if ((web = p.find(w))) break;
            if (!web) return p.moveFinger(finger_, finger_, 0.1f);
            Vec3 c = web->transform.position();
            // Brushed to and fro across it.
            Vec3 side = leg_ % 2 ? Vec3{c.x + 0.35f, c.y + 0.1f, 0} : Vec3{c.x - 0.35f, c.y - 0.1f, 0};
            to = p.toScreen(side);
            seconds = 0.22f;
        } else {
            const std::vector<Vec2>& path = name == "Sponge" ? kSpongePath : runState().game.CleaningCount ? kDustPath : kClothPath;
            Vec2 w = path[size_t(leg_) % path.size()];
            Vec2 jitter{p.random().range(-0.2f, 0.2f), p.random().range(-0.15f, 0.15f)};
            to = p.toScreen({w.x + jitter.x, w.y + jitter.y, 0});
            seconds = 0.6f;
        }
        ++leg_;
        p.moveFinger(finger_, to, seconds);
        finger_ = to;
    }

    static std::string shotName(const std::string& tool) {
        std::string s = tool;
        s[0] = char(std::tolower(static_cast<unsigned char>(s[0])));
        return s;
    }

    // The worktop's long strokes, one leg after another (and round again).
    inline static const std::vector<Vec2> kSpongePath{{-5.5f, -1.0f}, {-2.5f, -1.5f}, {0.5f, -1.0f}, {3.5f, -1.5f},
                                                      {5.5f, -1.1f}, {2.f, -1.6f},   {-1.f, -1.1f}};
    inline static const std::vector<Vec2> kClothPath{{5.f, -1.1f}, {2.f, -1.6f},   {-1.f, -1.0f}, {-4.f, -1.5f},
                                                     {-5.5f, -1.1f}, {-1.f, -1.6f}, {3.f, -1.1f}};
    inline static const std::vector<Vec2> kDustPath{{-4.5f, -2.2f}, {-1.5f, -1.0f}, {1.5f, -2.4f},
                                                    {4.5f, -1.2f},  {2.f, -0.6f},   {-2.f, -2.0f}};
    static constexpr int kMostLegs = 120;  // a tool that never finishes is let go, and taken up again

    void finish(AutoPlayer& p) {
        if (pressedNext_) return p.wait(0.5f);
        pressedNext_ = true;
        p.wait(0.5f);  // the celebration
        p.screenshot("clean");
        p.tapUi("NextBtn");
    }

    int chosen_ = 0;
    int strokes_ = 0;
    bool scrubbing_ = false;
    eng::Handle<eng::SceneObject> tool_;
    Vec2 finger_;
    int leg_ = 0;
    bool pressedNext_ = false;
};

}  // namespace

void registerCleaningPlay() {
    AutoPlayer::registerPlay(scene::Cleaning, [] { return std::make_unique<CleaningPlay>(); });
}

}  // namespace pizza
