// The payment: the price in banknotes split greedily from the largest, laid
// out in a row; the tip and the celebration for the right shape only; notes
// collected by taps; and the next customer once the last note is in.
#include "CashierFixture.h"
#include "Shared.h"

#include <algorithm>
#include <numeric>
#include <set>

#include "RunState.h"
#include "ads/AdsSdk.h"
#include "frame/OrderTicket.h"
#include "render/Particles.h"

namespace pizza::test {
namespace {

// Drives the cashier scene from the hand-over of the box to the next customer and checks what the
// payment leaves behind: notes, sounds, effects, texts and run state. The usual path is to enter a
// hand-over, wait until the box can be dragged, drop it on the customer, fix the price, and run
// until the price text appears; only then are there notes to read. The price is fixed after the
// drop and before the box has settled, because the payment starts at that point. Run state
// outlives a hand-over, so tests that loop either start a new run each round or count on the
// totals carried over.
class PaymentTest : public CashierTest {
protected:
    // A hand-over with the wrong shape (no tip notes) at a chosen price.
    void payAt(int price) {
        // Customer 1 ordered shape 0 and gets shape 3, so the row holds payment notes alone and
        // their names are all numbers. The new run lets a test call this in a loop without takings
        // or an open order left from the round before. ASSERT_TRUE returns from the function it
        // stands in, which is why this helper has to return void.
        GameManager::startNewRun();
        enterHandOver(1, 0, 3);
        waitForBox();
        dragBoxTo({-1.5f, 0.4f, 0});
        nextPriceIs(price);
        ASSERT_TRUE(runUntil([&] { return !priceText().empty(); }, 2));
    }
    // A payment note is named after its worth, so "10" gives 10. Tip notes have names such as
    // "TipNote1", on which stoi throws; use Cashier::valueOf where a tip may lie in the row.
    static int value(const std::string& name) { return std::stoi(name); }
    std::vector<eng::SceneObject*> playingEffects() {
        std::vector<eng::SceneObject*> out;
        for (auto* p : findAny("ps")->findAllInTree<eng::ParticleSystem>(true))
            if (p->isPlaying()) out.push_back(&p->sceneObject());
        return out;
    }
};

TEST_F(PaymentTest, NotesOfTheExamplePrices) {
    struct Case { int price; std::vector<std::string> notes; };
    // Greedy split of 48: four tens leave 8, a five leaves 3, a two leaves 1, and a one ends it.
    // 49 ends in two twos instead, as 4 is left after the five.
    const Case cases[] = {{20, {"10", "10"}},
                          {23, {"10", "10", "2", "1"}},
                          {37, {"10", "10", "10", "5", "2"}},
                          {48, {"10", "10", "10", "10", "5", "2", "1"}},
                          {49, {"10", "10", "10", "10", "5", "2", "2"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        payAt(c.price);
        EXPECT_EQ(priceText(), std::to_string(c.price) + "$");
        EXPECT_EQ(noteNames(), c.notes);
    }
}

// Every price from 20 to 49: the count of notes, their sum, and the row they lie in.
TEST_F(PaymentTest, EveryPriceIsPaidInFullInTheFewestNotes) {
    // Each entry is the tens digit plus the notes needed for the last digit, which for 0 to 9 are
    // 0, 1, 1, 2, 2, 1, 2, 2, 3, 3. For 38 that is 3 + 3 = 6, found at index 18.
    const int counts[30] = {2, 3, 3, 4, 4, 3, 4, 4, 5, 5,   // 20..29
                            3, 4, 4, 5, 5, 4, 5, 5, 6, 6,   // 30..39
                            4, 5, 5, 6, 6, 5, 6, 6, 7, 7};  // 40..49
    for (int price = 20; price <= 49; ++price) {
        SCOPED_TRACE(price);
        payAt(price);
        std::vector<eng::SceneObject*> row = notes();
        ASSERT_EQ(int(row.size()), counts[price - 20]);
        int sum = 0;
        for (auto* n : row) sum += value(n->name());
        EXPECT_EQ(sum, price);
        // The row is measured from its first note, so the test holds wherever the templates are
        // placed. The template is found by the note's own name, since a laid-out note keeps the
        // name of the one it was made from.
        eng::Vec3 first = row.front()->transform.position();
        EXPECT_EQ(first, findAny("Notes/" + row.front()->name())->transform.position()) << "the first keeps its template's place";
        for (size_t i = 0; i < row.size(); ++i) {
            eng::Vec3 p = row[i]->transform.position();
            EXPECT_NEAR(p.x, first.x + Cashier::kNoteSpacing * float(i), 1e-4) << "note " << i;
            EXPECT_FLOAT_EQ(p.y, first.y);
            EXPECT_EQ(p.z, 0);
            EXPECT_TRUE(row[i]->activeInTree());
            // The first note has no left neighbour, and i - 1 on an unsigned zero would wrap
            // round.
            if (i) {
                EXPECT_LE(value(row[i]->name()), value(row[i - 1]->name())) << "largest first";
            }
        }
    }
}

TEST_F(PaymentTest, RightShapeMakesTheCustomerHappyWithTipAndCelebration) {
    struct Case { int ordered, made; bool right; };
    // Shape 0 is in both groups, so a zero taken for "no shape" would show up as a wrong result.
    const Case cases[] = {{2, 2, true}, {0, 0, true}, {2, 1, false}, {3, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ordered) + " made " + std::to_string(c.made));
        GameManager::startNewRun();
        enterHandOver(2, c.ordered, c.made);
        waitForBox();
        dragBoxTo({-1.5f, 0.4f, 0});
        nextPriceIs(37);
        ASSERT_TRUE(runUntil([&] { return !priceText().empty(); }, 2));
        EXPECT_EQ(customer()->find("Happy")->activeSelf(), c.right);
        EXPECT_EQ(customer()->find("Sad")->activeSelf(), !c.right);
        // 37 is paid as 10, 10, 10, 5, 2 whatever the shape. The tip notes come after the payment
        // in the list, so the right shape gives eight names and the wrong one five.
        std::vector<std::string> expected = {"10", "10", "10", "5", "2"};
        if (c.right) expected.insert(expected.end(), {"TipNote1", "TipNote2", "TipNote3"});
        EXPECT_EQ(noteNames(), expected) << "full price either way; the tip only for the right shape";
        eng::SceneObject* tip = findAny("Tip");
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(tip->child(i)->activeSelf(), c.right);
        EXPECT_EQ(playingEffects().size(), c.right ? 1u : 0u);
        // Which of the three variants plays is left open; the sum only demands that exactly one
        // did, or none for the wrong shape.
        int cheers = count("cheer_1") + count("cheer_2") + count("cheer_3");
        int hits = count("hit_1") + count("hit_2") + count("hit_3");
        EXPECT_EQ(cheers, c.right ? 1 : 0);
        EXPECT_EQ(hits, c.right ? 1 : 0);
        EXPECT_EQ(count("customer_happy"), c.right ? 1 : 0);
        EXPECT_EQ(count("customer_sad"), c.right ? 0 : 1);
        run(0.5f);
        EXPECT_NEAR(findAny("CashMachine")->transform.localPosition.y, -1.4f, 1e-4) << "the till slides forward";
        shot(c.right ? "cashier_notes_right_shape_" + std::to_string(c.made) : "cashier_notes_wrong_shape_" + std::to_string(c.made));
    }
}

// Every effect under ps gets its turn over a few celebrations.
TEST_F(PaymentTest, CelebrationPicksAmongEveryEffect) {
    std::set<std::string> seen;
    for (uint64_t s = 1; s <= 12; ++s) {
        GameManager::startNewRun();
        enterHandOver(0, 1, 1);
        waitForBox();
        dragBoxTo({-1.5f, 0.4f, 0});
        // Reseeding after the drop ties the choice of effect to s, whatever was drawn on the way
        // to the hand-over. The twelve seeds are fixed, so the outcome is the same on each run.
        engine().random().reseed(s);
        ASSERT_TRUE(runUntil([&] { return !priceText().empty(); }, 2));
        for (auto* e : playingEffects()) seen.insert(e->name());
    }
    // Names are gathered in a set, so this holds only while the children of ps have different
    // names.
    EXPECT_EQ(seen.size(), findAny("ps")->childCount());
}

// Notes overlap in the row: one tap takes every note under the finger, each on its own.
TEST_F(PaymentTest, OneTapCollectsEveryNoteUnderIt) {
    payAt(48);  // seven notes, 0.85 apart, 1.8 wide
    std::vector<eng::SceneObject*> row = notes();
    // A note reaches 0.9 to each side of its middle. The point is 0.2 from note 2 and 0.65 from
    // note 3, but 1.05 from note 1 and 1.5 from note 4, so it lies on notes 2 and 3 alone.
    eng::Vec3 at{row[2]->transform.position().x + 0.2f, row[2]->transform.position().y, 0};  // where two overlap
    std::vector<bool> under;
    // Recorded before the tap, because collecting a note switches its collider off.
    for (auto* n : row) under.push_back(n->getComponent<eng::BoxCollider2D>()->bounds().contains(at));
    ASSERT_EQ(std::count(under.begin(), under.end(), true), 2);
    int clicks = count("buttonClick");
    tapWorld(at);
    // A tapped note stops being collectable at once, while it is still in the air; that is what
    // keeps the second tap below from counting it again.
    for (size_t i = 0; i < row.size(); ++i) EXPECT_EQ(!collectable(row[i]), bool(under[i])) << "note " << i;
    EXPECT_EQ(count("buttonClick") - clicks, std::count(under.begin(), under.end(), true));
    tapWorld(at);  // the flying notes' colliders are off
    EXPECT_EQ(count("buttonClick") - clicks, std::count(under.begin(), under.end(), true));

    eng::Vec3 till = findAny("Drawer")->transform.position();
    run(0.5f);
    for (size_t i = 0; i < row.size(); ++i) {
        if (!under[i]) continue;
        EXPECT_FALSE(row[i]->activeSelf()) << "note " << i << " is in the till";
        EXPECT_NEAR(row[i]->transform.localScale.x, 0.5f, 1e-4);
        EXPECT_NEAR(row[i]->transform.position().x, till.x, 1e-3);
    }
    // notes() drops a note when it reaches the till, not when it is tapped, so the count is
    // compared only after the flight.
    EXPECT_EQ(notes().size(), row.size() - size_t(std::count(under.begin(), under.end(), true)));
}

TEST_F(PaymentTest, CollectedNoteRisesOnItsWayToTheTill) {
    payAt(20);
    eng::SceneObject* note = notes().back();
    eng::Vec3 start = note->transform.position();
    // The two notes of 20 overlap, so a tap on the middle of one could take both; the point has to
    // be on this note alone.
    tapWorld(pointOnlyOn(note));
    run(0.2f);
    eng::Vec3 till = findAny("Drawer")->transform.position();
    // A straight path never rises above the higher of its two ends, so a full unit more proves the
    // arc.
    EXPECT_GT(note->transform.position().y, std::max(start.y, till.y) + 1) << "jumps, not slides";
    EXPECT_EQ(notes().size(), 2u) << "still counted while it flies";
}

// The results card: the price and the tip as the notes paid them, the wheel's
// bonus, and the shift's total and count carried from order to order.
TEST_F(PaymentTest, ResultsCardAddsTheNotesPaidAndTheWheelBonus) {
    struct Case {
        int order, made, price, wheelHits;
    };
    auto card = [&](const std::string& row) { return get<eng::Text>("Canvas/ResultsCard/Panel/" + row + "/Value")->text; };
    auto till = [&] { return get<eng::Text>("Canvas/Till/Words")->text; };
    int total = 0, served = 0;
    // There is no new run between the cases, as the sums carried over are what is tested. Together
    // they cover a tip with a bonus, neither, and a tip with a smaller bonus. At the end the total
    // is 37 + 23 + 49 = 109, plus six tip notes and four wheel hits.
    for (Case c : {Case{2, 2, 37, 3}, Case{1, 0, 23, 0}, Case{0, 0, 49, 1}}) {
        SCOPED_TRACE(c.price);
        runState().shift.wheelHits = c.wheelHits;
        enterHandOver(0, c.order, c.made);
        EXPECT_EQ(till(), "Till: " + std::to_string(total) + "$") << "the till keeps the shift's takings";
        waitForBox();
        dragBoxTo({-1.5f, 0.4f, 0});
        nextPriceIs(c.price);
        ASSERT_TRUE(runUntil([&] { return !priceText().empty(); }, 2));
        // Added up before collecting, since notes in the till are no longer listed.
        int paid = 0;
        for (auto* n : notes()) paid += Cashier::valueOf(*n);
        collectAllNotes();
        ASSERT_TRUE(runUntil([&] { return find("Canvas/ResultsCard") != nullptr; }, 2));
        int tip = c.order == c.made ? 3 * Cashier::kTipNoteValue : 0;
        int bonus = c.wheelHits * Cashier::kBonusPerWheelHit;
        EXPECT_EQ(paid, c.price + tip) << "the notes laid out are the price and the tip";
        total += paid + bonus;
        ++served;
        EXPECT_EQ(card("Price"), std::to_string(c.price) + "$");
        EXPECT_EQ(card("Tip"), tip ? std::to_string(tip) + "$" : "no tip");
        EXPECT_EQ(card("Bonus"), std::to_string(bonus) + "$");
        EXPECT_EQ(card("Total"), std::to_string(total) + "$");
        EXPECT_EQ(card("Served"), std::to_string(served));
        EXPECT_EQ(till(), "Till: " + std::to_string(total) + "$");
        shot("cashier_results_" + std::to_string(served));
        tapUi("Canvas/ResultsCard/Panel/NextButton");
        step();
        // Without this reset the hits would be paid again with the next order; the next round's
        // own assignment would hide that, so it is checked here.
        EXPECT_EQ(runState().shift.wheelHits, 0) << "the bonus is paid once";
    }
}

// The most notes there can be (49 with the tip): each shows a square of at
// least 48 dp that no note drawn over it covers, and each lies whole on a 4:3
// screen.
TEST_F(PaymentTest, EveryNoteIsATargetOfAtLeast48dp) {
    platform().resize(960, 720);
    enterHandOver(0, 1, 1);
    waitForBox();
    dragBoxTo({-1.5f, 0.4f, 0});
    nextPriceIs(49);
    ASSERT_TRUE(runUntil([&] { return !priceText().empty(); }, 2));
    run(0.6f);
    std::vector<eng::SceneObject*> all = notes();
    // 49 takes seven notes, and the tip adds three.
    ASSERT_EQ(all.size(), 10u);
    // For 48 dp this is 6.8 * 48 / 400 = 0.816 units. Notes in the row are 0.85 apart, so the
    // strip left beside an overlapping neighbour is only just wide enough; a smaller spacing would
    // fail here.
    const float unitsPer48dp = 6.8f * eng::AdsSdk::kMinTouchDp / 400.f;  // the view is 6.8 high, about 400 dp
    auto above = [&](size_t a, size_t b) {  // whether note b is drawn over note a
        int oa = all[a]->getComponent<eng::SpriteRenderer>()->sortingOrder;
        int ob = all[b]->getComponent<eng::SpriteRenderer>()->sortingOrder;
        // With equal sorting orders the later note in the list counts as the upper one.
        return ob != oa ? ob > oa : b > a;
    };
    // Half the view's width at 4:3: 3.4 * 960 / 720, about 4.53 units.
    float halfWidth = 3.4f * 960.f / 720.f;
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i]->name() + " #" + std::to_string(i));
        eng::Bounds b = all[i]->getComponent<eng::BoxCollider2D>()->bounds();
        EXPECT_GE(b.min.x, -halfWidth);
        EXPECT_LE(b.max.x, halfWidth);
        EXPECT_GE(b.min.y, -3.4f);
        bool found = false;
        // Slides the lower left corner of the square over the note in steps of 0.01 until one
        // place is free. The step must stay below the slack of about 0.034 (0.85 - 0.816), or a
        // fitting place could be stepped over. The 1e-4 forgives rounding when the square fits
        // exactly.
        for (float x = b.min.x; !found && x + unitsPer48dp <= b.max.x + 1e-4f; x += 0.01f)
            for (float y = b.min.y; !found && y + unitsPer48dp <= b.max.y + 1e-4f; y += 0.01f) {
                bool clear = true;
                for (size_t j = 0; j < all.size() && clear; ++j) {
                    if (j == i || !above(i, j)) continue;
                    eng::Bounds o = all[j]->getComponent<eng::BoxCollider2D>()->bounds();
                    // The square is free of the other note if it lies wholly to its left, right,
                    // below or above; touching edges count as free.
                    clear = x + unitsPer48dp <= o.min.x || x >= o.max.x || y + unitsPer48dp <= o.min.y || y >= o.max.y;
                }
                found = clear;
            }
        EXPECT_TRUE(found) << "no 48 dp square of it is uncovered";
    }
    shot("cashier_spread_notes_4x3");
}

// The order's ticket comes back with the box and is stamped at the hand-over:
// a tick for the shape ordered, a cross for another; a new order shows none.
TEST_F(PaymentTest, TheTicketAtTheHandOverIsTickedOrCrossed) {
    struct Case {
        int order, made;
        const char* stamp;
    };
    OrderTicket* ticket = nullptr;
    for (Case c : {Case{2, 2, "common/ticket_tick"}, Case{2, 3, "common/ticket_cross"}, Case{0, 1, "common/ticket_cross"}}) {
        SCOPED_TRACE(std::to_string(c.order) + " made as " + std::to_string(c.made));
        enterHandOver(0, c.order, c.made);
        // Looked up again after each entry, so the pointer belongs to the hand-over now on screen.
        ticket = first<OrderTicket>();
        ASSERT_TRUE(find("OrderTicket/Ticket")) << "the order is in view at the hand-over";
        EXPECT_EQ(ticket->label->text, std::string("Order: ") + OrderTicket::shapeName(c.order));
        EXPECT_FALSE(find("OrderTicket/Ticket/Mark")) << "not stamped before the box is handed over";
        handOverBox();
        ASSERT_TRUE(find("OrderTicket/Ticket/Mark"));
        EXPECT_EQ(ticket->markImage->sprite->name, c.stamp);
        collectAllNotes();
        putAwayResults();
        EXPECT_FALSE(find("OrderTicket/Ticket")) << "the next customer has not ordered yet";
    }
    enterNewOrder();
    EXPECT_FALSE(find("OrderTicket/Ticket"));
}

// The customer waits for every note, payment and tip; then walks out, and the
// next customer walks in and orders in the same scene.
TEST_F(PaymentTest, NextCustomerComesOnlyAfterTheLastNote) {
    enterHandOver(3, 1, 1);
    handOverBox();
    eng::SceneObject* first = customer();
    int paid = runState().stats.ordersPaid;
    std::vector<eng::SceneObject*> row = notes();
    // The cheapest price, 20, takes two notes, and the right shape adds three for the tip.
    ASSERT_EQ(row.size() >= 5, true);
    for (size_t i = 0; i + 1 < row.size(); ++i) {
        // Taps from the end of the row down to index 1 and leaves row[0]. The indices stay valid
        // because row is a copy taken before the first tap, while notes() shrinks as notes arrive.
        tapWorld(pointOnlyOn(row[row.size() - 1 - i]));
        run(0.1f);
    }
    // Long enough for the last flight to end, so whatever still waits does so for the one note
    // left.
    run(1.5f);
    EXPECT_EQ(notes().size(), 1u);
    EXPECT_EQ(customer(), first);
    EXPECT_FLOAT_EQ(first->transform.position().x, kCounterX);
    EXPECT_TRUE(runState().game.afterCooking);
    EXPECT_FALSE(priceText().empty());
    EXPECT_TRUE(findAny("PriceTag")->activeSelf());

    tapWorld(pointOnlyOn(notes().front()));
    run(0.5f);
    EXPECT_TRUE(notes().empty());
    EXPECT_TRUE(runState().game.afterCooking) << "the till closes first";
    // The note's flight and the closing of the till come one after the other, about 1.05 s in all;
    // the order counts as paid only when the till is shut.
    run(0.55f);
    EXPECT_NEAR(findAny("CashMachine")->transform.localPosition.y, -0.707f, 1e-4);
    EXPECT_FALSE(runState().game.afterCooking);
    EXPECT_TRUE(priceText().empty());
    EXPECT_EQ(runState().stats.ordersPaid, paid + 1);
    ASSERT_TRUE(find("Canvas/ResultsCard"));
    EXPECT_EQ(customer(), first) << "the next customer waits for the results card";
    tapUi("Canvas/ResultsCard/Panel/NextButton");
    step();
    EXPECT_FALSE(find("Canvas/ResultsCard"));
    ASSERT_NE(customer(), first) << "a new copy";
    EXPECT_FALSE(findAny("PriceTag")->activeSelf());
    eng::SceneObject* next = customer();
    run(0.5f);
    EXPECT_FLOAT_EQ(first->transform.position().x, -9.28f);
    // The box keeps the small offset to the customer that it got at the hand-over, so it ends at
    // -9.292.
    EXPECT_NEAR(box()->transform.position().x, -9.28f - 0.012f, 1e-4) << "carried out by the customer";
    EXPECT_LT(next->transform.position().x, kCounterX);
    shot("cashier_next_customer");
    // 1.1 s since the button was pressed, just past the one second a customer takes to walk in.
    run(0.6f);
    EXPECT_FLOAT_EQ(next->transform.position().x, kCounterX);
    EXPECT_TRUE(next->getComponent<CharacterController>()->orderShown());
    EXPECT_EQ(next->name(), "Customer" + std::to_string(runState().game.CharacterNumber + 1));
    run(2);
    EXPECT_FLOAT_EQ(first->transform.position().x, -9.28f) << "those who left stay where they went";

    // Taking this order closes the circle: afterCooking, cleared by the payment, is set again and
    // the kitchen is loaded.
    tapWorld(orderTarget());
    run(1.3f);
    EXPECT_EQ(currentScene(), "LoadingScene");
    EXPECT_TRUE(runState().game.afterCooking);
}

}  // namespace
}  // namespace pizza::test
