// The counter of the shop, "2.CashierScene", played by one script (play()).
// With an order in progress the customer who ordered stands at the counter,
// the box drops in and is dragged to them, they pay in banknotes (and three
// tip notes when the shape is right), each note is tapped into the till and
// the results card shows what the order brought. Then, or at once with no
// order in progress, a random customer walks up and orders; the tap on the
// order leaves for the dough kitchen.
// Depends on: CharacterController (the customer), CashierDrag (the box),
// CashClicking (the notes), GameManager, SoundManager.
#pragma once
#include <functional>
#include <vector>

#include "core/Component.h"
#include "core/Routine.h"
#include "core/Signal.h"
#include "scene/Assets.h"

namespace eng {
class Text;
}

namespace pizza {

class CharacterController;
class OrderTicket;

class Cashier : public eng::Component {
public:
    std::vector<eng::TemplateRef> characters;       // the customer templates
    eng::Handle<eng::SceneObject> box;              // the pizza box of the hand-over
    eng::Handle<eng::SceneObject> cashMachine;
    eng::Handle<eng::SceneObject> Tip;              // parent of the three tip notes
    eng::Handle<eng::Text> prizeText;
    std::vector<eng::Handle<eng::SceneObject>> arrayOfNotesTextures;   // 10, 5, 2, 1
    std::vector<eng::Handle<eng::SceneObject>> arrayOfGeneratedNotes;  // notes still to collect
    eng::Handle<eng::SceneObject> ps;               // one celebration effect per child
    eng::Handle<eng::SceneObject> priceTag;         // the plate the price is written on, shown with it
    eng::Handle<OrderTicket> orderTicket;           // the order, back in view for the hand-over
    eng::Handle<eng::Text> tillText;                // the shift's takings, on the plate above the till
    eng::Handle<eng::SceneObject> resultsCard;      // after each payment: what the order brought
    eng::Handle<eng::SceneObject> Splash;           // the curtain ("Loading")
    // Sounds of the counter.
    eng::ClipRef boxDrop;
    eng::ClipRef cashRegister;

    static constexpr float kCounterX = -1.5f;
    static constexpr float kBoxRestY = -1.29f;
    static constexpr float kBobHeight = 0.2f;
    static constexpr eng::Vec3 kHandOverPoint{-1.512f, -0.057f, 0};
    static constexpr float kSettleY = -0.995f;
    static constexpr float kMachineOpenY = -1.4f;
    static constexpr float kMachineRestY = -0.707f;
    // Each note shows a strip of 0.85 beside the next: a target of 50 dp (48 dp is 0.816 units).
    static constexpr float kNoteSpacing = 0.85f;
    static constexpr int kNoteValues[4] = {10, 5, 2, 1};
    static constexpr int kLowestPrice = 20, kHighestPrice = 49;
    static constexpr int kTipNoteValue = 2;    // each of the three tip notes
    static constexpr int kBonusPerWheelHit = 5;

    static void reflect(eng::TypeBuilder<Cashier>& t);
    void start() override;

    // What a note is worth when it reaches the till: its name for the price's notes, the tip's value for the others.
    static int valueOf(const eng::SceneObject& note);

    // "Order paid": the last note is in the till and the till has closed. The
    // listeners are registered once for the program (the built-in player's statistics).
    static void whenOrderPaid(std::function<void()> listener);

    // For the tests and the built-in player.
    eng::SceneObject* customer() const { return GeneratedCharacter.get(); }

private:
    eng::Routine play();
    CharacterController* placeCustomer(size_t which);
    eng::Routine boxDropSound();
    void takePayment();
    void generatingCash(int totalCash);
    int getNotesOf(int money);
    void createNotes(size_t denomination, int count);
    void layOutNotes();
    void generateTip();
    eng::FirstOf aNoteInTill();
    void bankNote(size_t place);
    int closeTill();
    void showTill();
    void showResults(int bonus);

    eng::Handle<eng::SceneObject> GeneratedCharacter;
    int priceForCustomer = 0;
    int orderPrice_ = 0, orderTip_ = 0;  // this order's, for the results card
};

}  // namespace pizza
