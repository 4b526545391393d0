// How the built-in player cleans the kitchen: it picks the one tool the grid
// offers, then works it as a person would — the sponge and the cloth in long
// strokes over the worktop (again and again until the stage takes the tool
// away), the duster swept to and fro across each cobweb — and presses next.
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
        if (p.visible("NextBtn")) return finish(p);
        if (p.visible("CleaningGrid")) return choose(p);
        for (const char* tool : {"Sponge", "Cloth", "Duster"})
            if (eng::SceneObject* t = p.find(tool); t && atRest(*t))
                return work(p, *t);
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
                p.wait(0.6f);  // a look at the grid
                if (chosen_++ == 0) p.screenshot("tools");
                p.tapUi(b);
                strokes_ = 0;
                return;
            }
        }
        p.wait(0.2f);
    }

    void work(AutoPlayer& p, eng::SceneObject& tool) {
        Vec3 at = tool.transform.position();
        std::string name = tool.name();
        if (name == "Duster") sweepCobweb(p, at);
        else if (name == "Sponge") wipe(p, at, {{-5.5f, -1.0f}, {-2.5f, -1.5f}, {0.5f, -1.0f}, {3.5f, -1.5f}, {5.5f, -1.1f}, {2.f, -1.6f}, {-1.f, -1.1f}});
        else if (runState().game.CleaningCount)
            wipe(p, at, {{-4.5f, -2.2f}, {-1.5f, -1.0f}, {1.5f, -2.4f}, {4.5f, -1.2f}, {2.f, -0.6f}, {-2.f, -2.0f}});
        else wipe(p, at, {{5.f, -1.1f}, {2.f, -1.6f}, {-1.f, -1.0f}, {-4.f, -1.5f}, {-5.5f, -1.1f}, {-1.f, -1.6f}, {3.f, -1.1f}});
        if (strokes_++ == 0) p.screenshot(name == "Cloth" && runState().game.CleaningCount ? "cloth_dust" : shotName(name));
    }

    static std::string shotName(const std::string& tool) {
        std::string s = tool;
        s[0] = char(std::tolower(static_cast<unsigned char>(s[0])));
        return s;
    }

    // One long stroke from the tool at rest over the worktop, then let go.
    void wipe(AutoPlayer& p, Vec3 from, const std::vector<Vec2>& path) {
        std::vector<Vec2> pts{p.toScreen(from)};
        for (Vec2 w : path) {
            Vec2 jitter{p.random().range(-0.2f, 0.2f), p.random().range(-0.15f, 0.15f)};
            pts.push_back(p.toScreen({w.x + jitter.x, w.y + jitter.y, 0}));
        }
        p.stroke(pts, 4.f);
    }

    // Carry the duster to the first cobweb still there and brush it to and fro.
    void sweepCobweb(AutoPlayer& p, Vec3 from) {
        eng::SceneObject* web = nullptr;
        for (const char* w : {"Cobweb1", "Cobweb2", "Cobweb3"})
            if ((web = p.find(w))) break;
        if (!web) return p.wait(0.2f);
        Vec3 c = web->transform.position();
        std::vector<Vec2> pts{p.toScreen(from), p.toScreen({c.x - 0.3f, c.y - 0.3f, 0})};
        for (int i = 0; i < 6; ++i) {
            pts.push_back(p.toScreen({c.x + 0.35f, c.y + 0.1f, 0}));
            pts.push_back(p.toScreen({c.x - 0.35f, c.y - 0.1f, 0}));
        }
        p.stroke(pts, 2.8f);
    }

    void finish(AutoPlayer& p) {
        if (pressedNext_) return p.wait(0.5f);
        pressedNext_ = true;
        p.wait(1.0f);  // the celebration
        p.screenshot("clean");
        p.tapUi("NextBtn");
    }

    int chosen_ = 0;
    int strokes_ = 0;
    bool pressedNext_ = false;
};

}  // namespace

void registerCleaningPlay() {
    AutoPlayer::registerPlay(scene::Cleaning, [] { return std::make_unique<CleaningPlay>(); });
}

}  // namespace pizza
