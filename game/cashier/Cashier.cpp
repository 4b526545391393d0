// The counter as one script: the box's fall and hand-over, the payment, the till, the results card, the next order.
#include "cashier/Cashier.h"
#include "Shared.h"

#include <algorithm>
#include <string>

#include "Engine.h"
#include "cashier/CashClicking.h"
#include "cashier/CashierDrag.h"
#include "cashier/CharacterController.h"
#include "frame/OrderTicket.h"
#include "core/Random.h"
#include "frame/GameManager.h"
#include "frame/LeaveStage.h"
#include "frame/LoadingScene.h"
#include "RunState.h"
#include "frame/SoundManager.h"
#include "frame/StageLooks.h"
#include "physics/Physics.h"
#include "render/Particles.h"
#include "render/Sprites.h"
#include "scene/SceneLoader.h"
#include "scene/SceneManager.h"
#include "tween/Tween.h"
#include "ui/Ui.h"

namespace pizza {

void Cashier::reflect(eng::TypeBuilder<Cashier>& t) {
    t.field("characters", &Cashier::characters)
        .field("box", &Cashier::box)
        .field("cashMachine", &Cashier::cashMachine)
        .field("Tip", &Cashier::Tip)
        .field("prizeText", &Cashier::prizeText)
        .field("arrayOfNotesTextures", &Cashier::arrayOfNotesTextures)
        .field("arrayOfGeneratedNotes", &Cashier::arrayOfGeneratedNotes)
        .field("ps", &Cashier::ps)
        .field("priceTag", &Cashier::priceTag)
        .field("orderTicket", &Cashier::orderTicket)
        .field("tillText", &Cashier::tillText)
        .field("resultsCard", &Cashier::resultsCard)
        .field("Splash", &Cashier::Splash)
        .field("boxDrop", &Cashier::boxDrop)
        .field("cashRegister", &Cashier::cashRegister);
}

static std::vector<std::function<void()>>& orderPaidListeners() {
    static std::vector<std::function<void()>> listeners;
    return listeners;
}

void Cashier::whenOrderPaid(std::function<void()> listener) { orderPaidListeners().push_back(std::move(listener)); }

static void orderPaid() {
    for (auto& f : orderPaidListeners()) f();
}

static void playEffect(const eng::ClipRef& clip) {
    if (auto* s = sound(); s && clip) s->playEffect(clip);
}

void Cashier::start() {
    if (auto* tag = priceTag.get()) tag->setActive(false);
    if (auto* card = resultsCard.get()) card->setActive(false);
    // Back with the box, the order is in view again; a new order has none yet.
    if (auto* t = orderTicket.get()) t->setShown(runState().game.afterCooking);
    showTill();
    startRoutine(play());
}

// ---------------------------------------------------------------- the counter

// Back from the kitchen, the customer who ordered stands at the counter: the
// box falls in and bobs until it is dragged to them; it shrinks into their
// hands and they pay; each note is tapped into the till; the till closes, the
// customer walks out and the results card shows what the order brought. Then
// (at once, with no order in progress) a new customer walks in and orders, and
// the tap on the order leaves for the dough kitchen.
eng::Routine Cashier::play() {
    GameManager& gm = runState().game;
    if (characters.empty()) co_return;
    if (gm.afterCooking) {
        // The one who ordered; an index the list does not hold falls back to the first.
        size_t who = gm.CharacterNumber >= 0 && size_t(gm.CharacterNumber) < characters.size() ? size_t(gm.CharacterNumber) : 0;
        placeCustomer(who);
        eng::Handle<eng::SceneObject> b = box;
        if (!b) co_return;

        // The box falls onto the counter and bounces to rest (a press on it
        // meanwhile knocks "not yet"); then it can be dragged and bobs.
        startRoutine(boxDropSound());
        co_await eng::tweens().moveY(*b, kBoxRestY, 1).setEase(eng::Ease::OutBounce);
        if (auto* grip = b->getComponent<eng::BoxCollider>()) grip->setEnabled(true);
        auto* drag = b->addComponent<CashierDrag>();
        float y = b->transform.position().y;
        eng::tweens().moveY(*b, y + kBobHeight, 0.5f).setLoops(-1, eng::LoopType::Yoyo);
        co_await drag->handedOver;

        // The box shrinks into the customer's hands, settles against them, and
        // the customer holds it from now on (and carries it out).
        eng::tweens().scale(*b, {0.3f, 0.3f, 1}, 0.3f);
        co_await eng::tweens().move(*b, kHandOverPoint, 0.3f);
        for (auto* sr : b->findAllInTree<eng::SpriteRenderer>(true)) sr->sortingOrder -= 10;
        co_await eng::tweens().moveY(*b, kSettleY, 0.2f);
        if (GeneratedCharacter) b->setParent(GeneratedCharacter.get(), true);

        takePayment();
        while (!arrayOfGeneratedNotes.empty()) bankNote(co_await aNoteInTill());

        if (eng::SceneObject* m = cashMachine.get()) co_await eng::tweens().localMoveY(*m, kMachineRestY, 0.5f);
        int bonus = closeTill();
        if (eng::SceneObject* card = resultsCard.get()) {
            showResults(bonus);
            runState().shift.wheelHits = 0;
            co_await eng::uiEvent(world(), "next");
            if (auto* s = sound()) s->playEffect(s->buttonClick);
            card->setActive(false);
        }
        runState().shift.wheelHits = 0;
        if (auto* t = orderTicket.get()) t->setShown(false);
    }

    // A new customer, drawn at random, walks in and shows an order; a tap on it takes it.
    int drawn = eng::random().range(0, int(characters.size()));
    CharacterController* customer = placeCustomer(size_t(drawn));
    gm.CharacterNumber = drawn;
    if (!customer) co_return;
    co_await customer->orderTapped;
    gm.afterCooking = true;
    leaveStage(*this, Splash.get(), Destination::throughLoading(scene::Cooking));
}

// A copy of customer template `which`, where the template stands.
CharacterController* Cashier::placeCustomer(size_t which) {
    GeneratedCharacter = eng::scenes().loader().copyInPlace(*characters[which]);
    return componentOfType<CharacterController>(GeneratedCharacter.get());
}

// The first touch of the box's bounce.
eng::Routine Cashier::boxDropSound() {
    co_await eng::wait(1 / 2.75f);
    playEffect(boxDrop);
}

// ---------------------------------------------------------------- payment

void Cashier::takePayment() {
    priceForCustomer = eng::random().range(kLowestPrice, kHighestPrice + 1);
    orderPrice_ = priceForCustomer;
    orderTip_ = 0;
    if (auto* t = prizeText.get()) t->text = std::to_string(priceForCustomer) + "$";
    if (auto* tag = priceTag.get()) tag->setActive(true);
    if (auto* m = cashMachine.get()) eng::tweens().localMoveY(*m, kMachineOpenY, 0.5f);
    playEffect(cashRegister);
    generatingCash(priceForCustomer);
    GameManager& gm = runState().game;
    auto* customer = componentOfType<CharacterController>(GeneratedCharacter.get());
    if (auto* t = orderTicket.get()) t->stamp(gm.OrderNumber == gm.GeneratedOrder);
    if (gm.OrderNumber == gm.GeneratedOrder) {
        celebrate(ps.get());
        if (customer) customer->react(true);
        generateTip();
    } else if (customer) {
        customer->react(false);
    }
}

int Cashier::getNotesOf(int money) {
    int count = priceForCustomer / money;
    priceForCustomer %= money;
    return count;
}

// The price in notes, greedily from the largest, laid out in a row.
void Cashier::generatingCash(int totalCash) {
    for (size_t d = 0; d < 4; ++d)
        if (totalCash >= kNoteValues[d]) createNotes(d, getNotesOf(kNoteValues[d]));
    layOutNotes();
}

void Cashier::createNotes(size_t denomination, int count) {
    eng::SceneObject* templ = denomination < arrayOfNotesTextures.size() ? arrayOfNotesTextures[denomination].get() : nullptr;
    if (!templ) return;
    for (int i = 0; i < count; ++i) {
        eng::SceneObject* note = eng::copyObject(world(), *templ, nullptr);
        note->transform.setPosition(templ->transform.position());
        note->transform.localEulerAngles = {};
        note->setName(std::to_string(kNoteValues[denomination]));
        note->setActive(true);
        arrayOfGeneratedNotes.emplace_back(note);
    }
}

// Each note after the first lies kNoteSpacing to the right of the one before it.
void Cashier::layOutNotes() {
    for (size_t i = 1; i < arrayOfGeneratedNotes.size(); ++i) {
        eng::SceneObject* prev = arrayOfGeneratedNotes[i - 1].get();
        eng::SceneObject* note = arrayOfGeneratedNotes[i].get();
        if (!prev || !note) continue;
        note->transform.setPosition({prev->transform.position().x + kNoteSpacing, note->transform.position().y, 0});
    }
}

void Cashier::generateTip() {
    eng::SceneObject* tip = Tip.get();
    if (!tip) return;
    for (size_t i = 0; i < 3 && i < tip->childCount(); ++i) {
        tip->child(i)->setActive(true);
        arrayOfGeneratedNotes.emplace_back(tip->child(i));
        orderTip_ += kTipNoteValue;
    }
}

// ---------------------------------------------------------------- the till

int Cashier::valueOf(const eng::SceneObject& note) {
    for (int v : kNoteValues)
        if (note.name() == std::to_string(v)) return v;
    return kTipNoteValue;
}

// Resumes when the first of the notes on the counter lands in the till; gives its place among them.
eng::FirstOf Cashier::aNoteInTill() {
    eng::FirstOf first;
    for (auto& h : arrayOfGeneratedNotes) {
        auto* note = componentOfType<CashClicking>(h.get());
        if (note) first.signals.push_back(&note->inTill);
    }
    return first;
}

// A note counts in the till as it lands there.
void Cashier::bankNote(size_t place) {
    if (place >= arrayOfGeneratedNotes.size()) return;
    if (eng::SceneObject* cash = arrayOfGeneratedNotes[place].get()) {
        runState().shift.takings += valueOf(*cash);
        showTill();
    }
    arrayOfGeneratedNotes.erase(arrayOfGeneratedNotes.begin() + std::ptrdiff_t(place));
}

// The till has closed: the price goes, the customer walks out, and the order
// counts as paid, the wheel's bonus in the till. Gives the bonus.
int Cashier::closeTill() {
    if (auto* t = prizeText.get()) t->text.clear();
    if (auto* tag = priceTag.get()) tag->setActive(false);
    if (auto* c = componentOfType<CharacterController>(GeneratedCharacter.get())) c->walkOut();
    runState().game.afterCooking = false;
    auto& shift = runState().shift;
    int bonus = shift.wheelHits * kBonusPerWheelHit;
    shift.takings += bonus;
    shift.ordersServed += 1;
    showTill();
    LoadingScene::orderPaid();
    orderPaid();
    if (auto* t = orderTicket.get()) t->setShown(false);  // its order is served; the card takes the screen
    return bonus;
}

void Cashier::showTill() {
    if (auto* t = tillText.get()) t->text = "Till: " + std::to_string(runState().shift.takings) + "$";
}

static void setText(eng::SceneObject* card, const std::string& path, const std::string& text) {
    if (auto* t = componentOfType<eng::Text>(card ? card->find(path) : nullptr)) t->text = text;
}

void Cashier::showResults(int bonus) {
    eng::SceneObject* card = resultsCard.get();
    const auto& shift = runState().shift;
    setText(card, "Panel/Price/Value", std::to_string(orderPrice_) + "$");
    setText(card, "Panel/Tip/Value", orderTip_ ? std::to_string(orderTip_) + "$" : "no tip");
    setText(card, "Panel/Bonus/Label",
            "Wheel bonus (" + std::to_string(shift.wheelHits) + (shift.wheelHits == 1 ? " pizza hit)" : " pizzas hit)"));
    setText(card, "Panel/Bonus/Value", std::to_string(bonus) + "$");
    setText(card, "Panel/Total/Value", std::to_string(shift.takings) + "$");
    setText(card, "Panel/Served/Value", std::to_string(shift.ordersServed));
    card->setActive(true);
    playEffect(cashRegister);
}

}  // namespace pizza
