// How the built-in player bakes and packs. At the oven it waits for the tray to
// ride in, starts the oven, watches the bar and stops it once the cooked mark
// is passed (now and then, when asked for mistakes, it lets the pizza burn and
// replays), then goes on. At packing it drags the pizza into the box, taps the
// box top once the pizza has settled, and presses next.
#include "physics/Physics.h"
#include "frame/Scenes.h"
#include "play/AutoPlayer.h"
#include "stages/PackingDrag.h"
#include "stages/Oven.h"
#include "stages/Packing.h"

namespace pizza {

namespace {

using eng::Vec3;

eng::Collider* pressable(AutoPlayer& p, const char* name) {
    eng::SceneObject* go = p.find(name);
    auto* c = go ? go->getComponent<eng::Collider>() : nullptr;
    return c && c->enabled() ? c : nullptr;
}

class OvenPlay : public ScenePlay {
public:
    void think(AutoPlayer& p) override {
        Oven* oven = p.stage<Oven>();
        if (!oven || p.sceneTime() < 1.2) return p.wait(0.2f);  // the curtain opens
        if (p.visible("ReplayBtn")) return replay(p);
        if (p.visible("NextBtn")) return leave(p);
        if (shots_ == 0 && p.sceneTime() > 2.3) {
            ++shots_;
            p.screenshot("oven_tray");  // the tray is in, the pizza on its way into the oven
        }
        if (oven->startedCooking() && !oven->whenCooked()) {
            if (!bakingShot_ && oven->barWidth() > 0.35f) {
                bakingShot_ = true;
                p.screenshot("oven_baking");
            }
            return p.wait(0.1f);
        }
        eng::Collider* button = pressable(p, "OvenButton");
        if (!button) return p.wait(0.1f);
        if (!oven->startedCooking()) {
            letBurn_ = p.firstVisit() && p.options().mistakes && p.random().range(0, 3) == 0;
            p.wait(0.25f);  // the button lights up: press it
            p.tapWorld(button->bounds().center());
            return;
        }
        if (!letBurn_) {
            // The bell rings and the button lights up again: stop it soon,
            // somewhere before the burnt mark.
            p.wait(p.random().range(0.25f, 0.8f));
            p.screenshot("oven_cooked");
            p.tapWorld(button->bounds().center());
            return;
        }
        p.wait(0.2f);
    }

private:
    void replay(AutoPlayer& p) {
        if (left_) return p.wait(0.5f);
        left_ = true;
        p.wait(1.5f);
        p.screenshot("oven_burnt");
        p.tapUi("ReplayBtn");
    }
    void leave(AutoPlayer& p) {
        if (left_) return p.wait(0.5f);
        left_ = true;
        p.wait(0.5f);  // the celebration
        p.screenshot("oven_done");
        p.tapUi("NextBtn");
    }

    bool letBurn_ = false;
    bool bakingShot_ = false;
    bool left_ = false;
    int shots_ = 0;
};

class PackingPlay : public ScenePlay {
public:
    void think(AutoPlayer& p) override {
        if (p.sceneTime() < 1.2) return p.wait(0.2f);
        if (p.visible("NextBtn")) return leave(p);
        if (eng::Collider* top = pressable(p, "BoxTop")) {
            p.wait(0.25f);
            p.screenshot("packing_in_box");
            p.tapWorld(top->bounds().center());
            return;
        }
        auto& drags = p.engine().world().all<PackingDrag>();
        if (!drags.empty() && !drags.front()->returning()) {
            eng::SceneObject& pizza = drags.front()->sceneObject();
            Vec3 from = pizza.transform.position();
            if (shots_++ == 0) p.screenshot("packing_start");
            p.dragWorld(from, {1.3f, -1.9f, 0}, 0.6f);
            return;
        }
        p.wait(0.2f);
    }

private:
    void leave(AutoPlayer& p) {
        if (left_) return p.wait(0.5f);
        left_ = true;
        p.wait(0.5f);  // the celebration
        p.screenshot("packing_closed");
        p.tapUi("NextBtn");
    }
    bool left_ = false;
    int shots_ = 0;
};

}  // namespace

void registerOvenPlay() {
    AutoPlayer::registerPlay(scene::Baking, [] { return std::make_unique<OvenPlay>(); });
}
void registerPackingPlay() {
    AutoPlayer::registerPlay(scene::Packing, [] { return std::make_unique<PackingPlay>(); });
}

}  // namespace pizza
