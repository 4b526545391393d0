// The counter scene for the cashier tests: enter it for a new order or for a
// hand-over with a chosen customer, order and shape (the game state is set
// before the scene loads, as the kitchen would leave it), and small probes of
// the customer, the box and the notes.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "SceneTest.h"
#include "Shared.h"
#include "anim/Animation.h"
#include "cashier/CashClicking.h"
#include "cashier/CashierDrag.h"
#include "cashier/CharacterController.h"
#include "cashier/Cashier.h"
#include "core/Random.h"
#include "frame/GameManager.h"
#include "physics/Physics.h"
#include "render/DrawSystem.h"
#include "render/Sprites.h"
#include "ui/Ui.h"

namespace pizza::test {

class CashierTest : public SceneTest {
protected:
    static constexpr float kCounterX = -1.5f;

    void enterNewOrder() {
        engine().audio().clearHistory();
        load("2.CashierScene");
    }
    // Back from the kitchen with customer `character`, who ordered `order`, carrying shape `made`.
    void enterHandOver(int character, int order, int made) {
        GameManager& gm = runState().game;
        gm.afterCooking = true;
        gm.CharacterNumber = character;
        gm.OrderNumber = order;
        gm.GeneratedOrder = made;
        engine().audio().clearHistory();
        load("2.CashierScene");
        step();  // the customer copied in the first frame starts in the next
    }

    Cashier* cashier() const { return get<Cashier>("CashierScene"); }
    eng::SceneObject* customer() const { return cashier()->customer(); }
    CharacterController* controller() const { return customer()->getComponent<CharacterController>(); }
    eng::SceneObject* bubble() const { return customer()->find("Bubble"); }
    eng::SceneObject* box() const { return findAny("Box"); }
    eng::Vec3 boxPos() const { return box()->transform.position(); }
    std::string priceText() const { return get<eng::Text>("Canvas/PriceText")->text; }
    bool curtainClosing() const { return get<eng::Animator>("Loading")->currentState() == "Closing"; }
    int count(const std::string& clip) const {
        int n = 0;
        for (auto& c : clipsPlayed()) n += c == clip;
        return n;
    }

    // The tap target of the order on show: the middle of its rectangle.
    eng::Vec3 orderTarget() const {
        for (auto& h : controller()->tappingObjects)
            if (h && !h->bounds().empty) return h->bounds().center();
        ADD_FAILURE() << "no order on show";
        return {};
    }
    // Where the order's tap target will be once the customer is at the counter.
    eng::Vec3 orderTargetAtCounter() const {
        eng::Vec3 c = customer()->transform.position();
        eng::Vec3 b = bubble()->transform.position();
        return {b.x - c.x + kCounterX - 0.03f, b.y + 0.2f, 0};
    }

    // ---- the box
    void waitForBox() {
        ASSERT_TRUE(runUntil([&] { return box()->getComponent<CashierDrag>() != nullptr; }, 2)) << "the box never landed";
    }
    // Grabs the box in its middle and moves the finger so that the box lands on `to`.
    void dragBoxTo(eng::Vec3 to, bool releaseAtEnd = true) {
        eng::Vec3 from = boxPos();
        pressWorld(from);
        int frames = 20;
        for (int i = 1; i <= frames; ++i) moveWorld(eng::lerp(from, to, float(i) / float(frames)));
        if (releaseAtEnd) releaseWorld(to);
    }
    // Hands the box over and waits until the notes are laid out.
    void handOverBox() {
        waitForBox();
        dragBoxTo({-1.5f, 0.4f, 0});
        ASSERT_TRUE(runUntil([&] { return !priceText().empty(); }, 2)) << "no payment";
    }
    // Reseeds the game's random numbers so that the next price drawn is `price`.
    void nextPriceIs(int price) {
        for (uint64_t s = 1;; ++s) {
            eng::Random r(s);
            if (r.range(Cashier::kLowestPrice, Cashier::kHighestPrice + 1) == price) {
                engine().random().reseed(s);
                return;
            }
        }
    }

    // ---- the notes
    std::vector<eng::SceneObject*> notes() const {
        std::vector<eng::SceneObject*> out;
        for (auto& h : cashier()->arrayOfGeneratedNotes) out.push_back(h.get());
        return out;
    }
    std::vector<std::string> noteNames() const {
        std::vector<std::string> out;
        for (auto* n : notes()) out.push_back(n ? n->name() : "<gone>");
        return out;
    }
    static bool collectable(eng::SceneObject* note) {
        auto* c = note->getComponent<eng::BoxCollider2D>();
        return note->activeInTree() && c && !c->bounds().empty;
    }
    // A point of the note that no other note covers (the right end of the top one, the left end of the first...).
    eng::Vec3 pointOnlyOn(eng::SceneObject* note) const {
        eng::Bounds b = note->getComponent<eng::BoxCollider2D>()->bounds();
        for (float fx = 0.05f; fx < 1; fx += 0.05f)
            for (float fy = 0.1f; fy < 1; fy += 0.2f) {
                eng::Vec3 p{b.min.x + (b.max.x - b.min.x) * fx, b.min.y + (b.max.y - b.min.y) * fy, 0};
                bool alone = true;
                for (auto* other : notes())
                    if (other != note && collectable(other) && other->getComponent<eng::BoxCollider2D>()->bounds().contains(p))
                        alone = false;
                if (alone) return p;
            }
        ADD_FAILURE() << "note " << note->name() << " is covered everywhere";
        return b.center();
    }
    void collectAllNotes() {
        for (int guard = 0; guard < 20 && !cashier()->arrayOfGeneratedNotes.empty(); ++guard) {
            for (auto* n : notes())
                if (collectable(n)) {
                    tapWorld(n->transform.position());
                    break;
                }
            run(0.1f);
        }
    }

    // Once the till has closed: the results card, put away for the next customer.
    void putAwayResults() {
        ASSERT_TRUE(runUntil([&] { return find("Canvas/ResultsCard") != nullptr; }, 3)) << "no results card";
        tapUi("Canvas/ResultsCard/Panel/NextButton");
        step();
    }

    // ---- pictures for people: written only when PIZZA_CASHIER_SHOTS names a folder
    void shot(const std::string& name) {
        const char* dir = std::getenv("PIZZA_CASHIER_SHOTS");
        if (!dir || !*dir) return;
        if (!hooked_) {
            hooked_ = true;
            engine().onDrawn([this](eng::Renderer& r) {
                if (pendingShot_.empty()) return;
                r.saveScreenshot(pendingShot_);
                pendingShot_.clear();
            });
        }
        pendingShot_ = std::string(dir) + "/" + name + ".png";
        platform().setDrawing(true);
        step();
        platform().setDrawing(false);
    }

private:
    bool hooked_ = false;
    std::string pendingShot_;
};

}  // namespace pizza::test
