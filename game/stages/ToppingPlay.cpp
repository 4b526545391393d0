// How the built-in player dresses the pizza: answer the rate popup, press the
// sauce button and paint strokes across the pizza until the sauce is done, the
// same for the cheese, press the pepper button and drag the shaker over the
// pizza, then pick toppings and tap nine places on the pizza, and go on.
#include <cmath>
#include <string>

#include "physics/Physics.h"
#include "frame/Scenes.h"
#include "play/AutoPlayer.h"
#include "stages/Topping.h"
#include "ui/Ui.h"

namespace pizza {

namespace {

using eng::Vec2;
using eng::Vec3;

class ToppingPlay : public ScenePlay {
public:
    void think(AutoPlayer& p) override {
        if (p.sceneTime() < 1.2) return p.wait(0.2f);  // the curtain opens
        Topping* stage = p.stage<Topping>();
        if (!stage) return p.wait(0.5f);
        if (p.visible("RatePopup")) return answerRatePopup(p);
        if (p.visible("NextBtn") && stage->toppingsPlaced() >= Topping::kToppingsToGo) return leave(p);
        if (p.visible("Toppings")) return placeTopping(p, *stage);
        if (unlocked(p, 7)) return tapButton(p, 7);
        if (painting_ && stage->paintPhase() == 1) return paint(p, *stage, "sauce_half");
        if (unlocked(p, 5)) return tapButton(p, 5);
        if (painting_ && stage->paintPhase() == 2 && !unlocked(p, 6) && !pepperTapped_) return paint(p, *stage, "cheese");
        if (unlocked(p, 6)) {
            pepperTapped_ = true;
            return tapButton(p, 6);
        }
        if (pepperTapped_ && !poured_) return dragShaker(p);
        p.wait(0.25f);
    }

private:
    static std::string button(int i) { return (i >= 5 ? "ExtraToppings/SelectionButton" : "Toppings/SelectionButton") + std::to_string(i); }

    static bool unlocked(AutoPlayer& p, int i) {
        eng::SceneObject* b = p.find(button(i));
        auto* btn = b ? b->getComponent<eng::Button>() : nullptr;
        return btn && btn->interactable;
    }

    void tapButton(AutoPlayer& p, int i) {
        p.tapUi(button(i));
        painting_ = i == 7 || i == 5;
        strokes_ = 0;
        p.wait(0.6f);
    }

    void answerRatePopup(AutoPlayer& p) {
        p.wait(0.8f);
        p.screenshot("rate_popup");
        static const char* answers[] = {"RateButton", "LaterButton", "NoThanksButton"};
        p.tapUi(std::string("RatePopup/Panel/") + answers[p.random().range(0, 3)]);
        p.wait(0.5f);
    }

    // Back and forth across the pizza, a little lower or higher each time.
    void paint(AutoPlayer& p, Topping& stage, const char* shotName) {
        static const float rows[] = {0.35f, -0.35f, 0.f, 0.7f, -0.7f, 0.175f, -0.525f, 0.525f, -0.175f, 0.85f, -0.85f};
        Vec3 c = baseCentre(stage);
        float y = rows[strokes_ % 11];
        float dir = strokes_ % 2 ? -1.f : 1.f;
        p.stroke({p.toScreen(c + Vec3{-1.3f * dir, y, 0}), p.toScreen(c + Vec3{1.3f * dir, y, 0})}, 0.5f);
        p.wait(0.15f);
        if (++strokes_ == 1 && !shot(shotName)) p.screenshot(shotName);  // one stroke: half done
    }

    void dragShaker(AutoPlayer& p) {
        eng::SceneObject* shaker = p.find("BlackPepper");
        if (!shaker) return p.wait(0.3f);
        Vec3 at = shaker->transform.position();
        if (std::abs(at.x - Topping::kShakerRestX) > 0.05f) return p.wait(0.2f);  // still bouncing in
        poured_ = true;
        p.dragWorld(at, {-1.36f, -1.0f, 0}, 0.6f);
        p.wait(1.6f);
        p.screenshot("pepper_pouring");
    }

    // Two of each kind but the last, one place after the other over the pizza.
    void placeTopping(AutoPlayer& p, Topping& stage) {
        int placed = stage.toppingsPlaced();
        int kind = std::min(placed / 2, 4);
        if (!stage.selecting() || selectedKind_ != kind) {
            if (!p.tapUi(button(kind))) return p.wait(0.3f);
            selectedKind_ = kind;
            return p.wait(0.3f);
        }
        Vec3 c = baseCentre(stage);
        static const Vec2 spots[] = {{0, 0}, {-0.55f, 0.35f}, {0.55f, 0.35f}, {-0.5f, -0.4f}, {0.5f, -0.4f},
                                     {0, 0.65f}, {0, -0.7f}, {-0.75f, -0.05f}, {0.75f, -0.05f}};
        Vec2 s = spots[placed % 9];
        p.tapWorld(c + Vec3{s.x, s.y, 0});
        p.wait(0.25f);
    }

    void leave(AutoPlayer& p) {
        if (left_) return p.wait(0.5f);
        left_ = true;
        p.wait(0.6f);
        p.screenshot("dressed");
        p.tapUi("NextBtn");
        p.wait(0.5f);
    }

    static Vec3 baseCentre(Topping& stage) {
        int k = stage.shape();
        if (k >= 0 && size_t(k) < stage.Pizza.size())
            if (eng::SceneObject* b = stage.Pizza[size_t(k)].get()) return b->transform.position();
        return {};
    }

    bool shot(const std::string& name) {
        for (auto& s : shots_)
            if (s == name) return true;
        shots_.push_back(name);
        return false;
    }

    std::vector<std::string> shots_;
    bool painting_ = false;
    bool pepperTapped_ = false;
    bool poured_ = false;
    bool left_ = false;
    int strokes_ = 0;
    int selectedKind_ = -1;
};

}  // namespace

void registerToppingPlay() {
    AutoPlayer::registerPlay(scene::Topping, [] { return std::make_unique<ToppingPlay>(); });
}

}  // namespace pizza
