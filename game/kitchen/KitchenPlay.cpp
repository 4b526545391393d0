// How the built-in player goes through the dough kitchen: press the one
// unlocked button, drag the item that comes in onto the bowl, hold the mixer,
// roll the dough, pick the ordered shape (now and then a wrong one when asked
// for mistakes), press the mould onto the dough, and go on.
#include <cmath>
#include <string>

#include "frame/GameManager.h"
#include "Shared.h"
#include "kitchen/CookingDrag.h"
#include "kitchen/MixerDrag.h"
#include "physics/Physics.h"
#include "frame/Scenes.h"
#include "play/AutoPlayer.h"
#include "ui/Ui.h"

namespace pizza {

namespace {

using eng::Vec2;
using eng::Vec3;

class KitchenPlay : public ScenePlay {
public:
    void think(AutoPlayer& p) override {
        if (p.sceneTime() < 1.2) return p.wait(0.2f);  // the curtain opens
        if (p.visible("NextBtn")) return leave(p);
        if (p.visible("ShapeGrid")) return pickShape(p);
        if (eng::SceneObject* m = draggable(p, "mold")) return cut(p, *m);
        if (eng::SceneObject* mixer = p.find("mixer"); mixer && mixer->getComponent<MixerDrag>()) return stir(p, *mixer);
        if (eng::SceneObject* r = draggable(p, "roller")) return roll(p, *r);
        for (eng::SceneObject* item : itemsWaiting(p)) return carry(p, *item);
        if (pressButton(p)) return;
        p.wait(0.25f);
    }

private:
    static constexpr Vec3 kBowl{-0.2f, -1.0f, 0};
    static constexpr Vec3 kDough{-1.62f, -0.98f, 0};

    // An item that can be picked up now: draggable, not on its way back.
    static eng::SceneObject* draggable(AutoPlayer& p, const std::string& name) {
        eng::SceneObject* g = nullptr;
        p.engine().world().forEachObject([&](eng::SceneObject& o) {
            if (g || o.name() != name || !o.activeInTree()) return;
            if (auto* d = o.getComponent<CookingDrag>(); d && !d->returning()) g = &o;
        });
        return g;
    }
    static std::vector<eng::SceneObject*> itemsWaiting(AutoPlayer& p) {
        std::vector<eng::SceneObject*> out;
        for (CookingDrag* d : p.engine().world().all<CookingDrag>())
            if (!d->returning() && d->sceneObject().name() != "roller" && d->sceneObject().name() != "mold")
                out.push_back(&d->sceneObject());
        return out;
    }

    bool pressButton(AutoPlayer& p) {
        for (int i = 0; i < 9; ++i) {
            std::string name = "IngredientGrid/IngredientButton" + std::to_string(i);
            eng::SceneObject* b = p.find(name);
            if (!b) continue;
            auto* button = b->getComponent<eng::Button>();
            if (!button || !button->interactable) continue;
            if (!p.tapUi(name + "/Slot")) continue;
            pressed_ = i;
            p.wait(0.7f);  // the item slides in
            return true;
        }
        return false;
    }

    void carry(AutoPlayer& p, eng::SceneObject& item) {
        Vec3 at = item.transform.position();
        if (item.name() == "mixer") at.y += 0.5f;  // its collider sits over the body
        p.dragWorld(at, kBowl, 0.7f);
        // A look at each kind of action half-way through.
        const char* kind = pressed_ == 4 ? "shake" : pressed_ == 6 ? "egg" : pressed_ == 7 ? nullptr : "pour";
        if (kind && !shot(kind)) {
            p.wait(kind[0] == 'p' ? 2.4f : 1.4f);
            p.screenshot(kind);
        }
        p.wait(0.3f);
    }

    // Round and round in the bowl; a look at the mixture half-way.
    void stir(AutoPlayer& p, eng::SceneObject& mixer) {
        auto* m = mixer.getComponent<MixerDrag>();
        if (m->tapped()) return p.wait(0.2f);  // on its way back
        Vec3 c = mixer.transform.position() + Vec3{0, 0.5f, 0};
        std::vector<Vec2> ring;
        for (int i = 0; i <= 24; ++i) {
            float a = float(i) / 24.f * 6.2832f * 3;
            ring.push_back(p.toScreen(c + Vec3{0.35f * eng::cos(a), 0.2f * eng::sin(a), 0}));
        }
        p.stroke(ring, shot("mixing") ? 7.5f : 3.f);
        if (!shot("mixing")) {
            shots_.push_back("mixing");
            p.screenshot("mixing");
        }
    }

    // Back and forth over the dough until it is rolled.
    void roll(AutoPlayer& p, eng::SceneObject& roller) {
        Vec3 at = roller.transform.position();
        std::vector<Vec2> path{p.toScreen(at)};
        for (int i = 0; i < 8; ++i) path.push_back(p.toScreen(kDough + Vec3{i % 2 ? 0.5f : -0.5f, 0, 0}));
        p.stroke(path, shot("rolling") ? 7.f : 5.f);
        if (!shot("rolling")) {
            shots_.push_back("rolling");
            p.screenshot("rolling");
        }
    }

    void pickShape(AutoPlayer& p) {
        if (!shot("shape_grid")) {
            shots_.push_back("shape_grid");
            p.wait(0.3f);
            p.screenshot("shape_grid");
        }
        int order = runState().game.OrderNumber;
        int shape = order >= 0 && order < 4 ? order : p.random().range(0, 4);
        bool wrong = p.options().wrongShapeFor.count(p.orderInMaking()) > 0 ||
                     (p.options().mistakes && p.random().range(0, 3) == 0);
        if (wrong) shape = (shape + 1 + p.random().range(0, 3)) % 4;
        p.tapUi("ShapeGrid/ShapeButton" + std::to_string(shape));
        p.wait(0.8f);
    }

    void cut(AutoPlayer& p, eng::SceneObject& mould) {
        p.dragWorld(mould.transform.position(), kBowl, 0.7f);
        p.wait(2.0f);
        p.screenshot("cut");
        p.wait(1.0f);
    }

    void leave(AutoPlayer& p) {
        if (left_) return p.wait(0.5f);
        left_ = true;
        p.screenshot("done");
        p.tapUi("NextBtn");
        p.wait(0.5f);
    }

    // Marks a screenshot as taken; true if it was already.
    bool shot(const std::string& name) {
        for (auto& s : shots_)
            if (s == name) return true;
        if (name == "pour" || name == "shake" || name == "egg") shots_.push_back(name);
        return false;
    }

    std::vector<std::string> shots_;
    int pressed_ = -1;
    bool left_ = false;
};

}  // namespace

void registerKitchenPlay() {
    AutoPlayer::registerPlay(scene::Cooking, [] { return std::make_unique<KitchenPlay>(); });
}

}  // namespace pizza
