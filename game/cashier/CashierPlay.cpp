// How the built-in player plays the counter: in a new-order visit it waits
// for the order and taps it; in a hand-over visit it drags the box to the
// customer, taps every note, and puts the results card away for the next customer.
#include <vector>

#include "cashier/CashClicking.h"
#include "Shared.h"
#include "cashier/CashierDrag.h"
#include "cashier/CharacterController.h"
#include "cashier/Cashier.h"
#include "physics/Physics.h"
#include "frame/Scenes.h"
#include "play/AutoPlayer.h"

namespace pizza {

namespace {

class CashierPlay : public ScenePlay {
public:
    void think(AutoPlayer& p) override {
        if (p.sceneTime() < 1.2) return p.wait(0.2f);  // the curtain opens
        auto* cashier = componentOfType<Cashier>(p.find("CashierScene"));
        if (!cashier) return p.wait(0.5f);
        if (p.visible("Canvas/ResultsCard")) return putAwayResults(p);
        if (eng::SceneObject* box = p.find("Box"); box && handOver(p, *box)) return;
        if (collectNotes(p)) return;
        if (paid_ && !shotNext_ && cashier->customer() != handOverCustomer_) {
            shotNext_ = true;
            p.wait(0.35f);
            p.screenshot("next_customer");
            return;
        }
        if (takeOrder(p, componentOfType<CharacterController>(cashier->customer()))) return;
        p.wait(0.2f);
    }

private:
    // The box, once it can be dragged: to the customer's hands.
    bool handOver(AutoPlayer& p, eng::SceneObject& box) {
        auto* drag = box.getComponent<CashierDrag>();
        if (!drag || drag->returning()) return false;
        if (!shotBox_) {
            shotBox_ = true;
            p.screenshot("box_landed");
        }
        auto* cashier = componentOfType<Cashier>(p.find("CashierScene"));
        handOverCustomer_ = cashier ? cashier->customer() : nullptr;
        eng::Vec3 from = box.transform.position();
        p.dragWorld(from, {-1.5f, 0.45f, 0}, 0.8f);
        p.wait(0.3f);
        return true;
    }

    // A look at what the order brought, then on to the next customer.
    void putAwayResults(AutoPlayer& p) {
        if (!shotResults_) {
            shotResults_ = true;
            p.screenshot("results");
        }
        p.wait(0.5f);
        p.tapUi("Canvas/ResultsCard/Panel/NextButton");
        p.wait(0.2f);
    }

    // Every note on the counter, the one drawn on top first.
    bool collectNotes(AutoPlayer& p) {
        std::vector<CashClicking*> notes;
        for (CashClicking* n : p.engine().world().all<CashClicking>())
            if (n->isActiveAndEnabled() && n->collectable()) notes.push_back(n);
        if (notes.empty()) return false;
        if (!shotNotes_) {
            shotNotes_ = true;
            p.wait(0.6f);  // the till slides forward
            p.screenshot(p.find("Tip") && tipShown(p) ? "notes_right_shape" : "notes_wrong_shape");
            return true;
        }
        p.tapWorld(notes.back()->transform().position());
        p.wait(0.15f);
        paid_ = true;
        return true;
    }

    static bool tipShown(AutoPlayer& p) {
        eng::SceneObject* tip = p.find("Tip");
        for (size_t i = 0; tip && i < tip->childCount(); ++i)
            if (tip->child(i)->activeInTree()) return true;
        return false;
    }

    // The shown order's tap target, once the customer is at the counter.
    bool takeOrder(AutoPlayer& p, CharacterController* customer) {
        if (!customer || !customer->orderShown() || tapped_ == customer) return false;
        if (!shotOrder_) {
            shotOrder_ = true;
            p.wait(0.3f);
            p.screenshot("ordering");
            return true;
        }
        for (auto& h : customer->tappingObjects)
            if (eng::BoxCollider2D* c = h.get(); c && !c->bounds().empty) {
                tapped_ = customer;
                p.wait(0.4f);  // a look at the order
                p.tapWorld(c->bounds().center());
                p.wait(0.5f);
                return true;
            }
        return false;
    }

    CharacterController* tapped_ = nullptr;
    eng::SceneObject* handOverCustomer_ = nullptr;
    bool shotResults_ = false, shotOrder_ = false, shotBox_ = false, shotNotes_ = false, shotNext_ = false, paid_ = false;
};

}  // namespace

void registerCashierPlay() {
    AutoPlayer::registerPlay(scene::Cashier, [] { return std::make_unique<CashierPlay>(); });
    Cashier::whenOrderPaid([] { ++runState().stats.ordersPaid; });
}

}  // namespace pizza
