// The hand-over shows a player who waits what to do with the box and then
// with the notes, each after about 3 s without progress and while it helps:
// the box hint once the box has lain untouched (again once it has glided back
// and lain so), until it is picked up; the notes hint on the next note still
// to tap once none has been tapped for a while, until the last one is in.
#include "CashierFixture.h"
#include "frame/WaitHint.h"

namespace pizza::test {
namespace {

class HandOverHintsTest : public CashierTest {
protected:
    bool seen(const std::string& hint, const std::string& caption) {
        step(2);  // the hint is set in one frame, its words follow in the next
        float a = findAny(hint)->getComponent<eng::SpriteRenderer>()->color.a;
        float w = get<eng::Text>("Canvas/" + caption + "/Words")->color.a;
        EXPECT_EQ(a, w) << caption << " follows its hint";
        if (w > 0) {
            eng::UiRect r;
            EXPECT_TRUE(engine().uiLayout().rectOf(*findAny("Canvas/" + caption), platform().width(), platform().height(), r));
            EXPECT_GE(r.box.x, 0) << caption;
            EXPECT_LE(r.box.x + r.box.w, float(platform().width())) << caption;
        }
        return w > 0;
    }
    bool boxHint() { return seen("BoxHint", "BoxCaption"); }
    bool notesHint() { return seen("NotesHint", "NotesCaption"); }
};

TEST_F(HandOverHintsTest, TheBoxHintComesAfterAWaitAndGoesWhileTheBoxIsHeld) {
    enterHandOver(0, 2, 2);
    EXPECT_FALSE(boxHint()) << "not while the box falls";
    waitForBox();
    EXPECT_FALSE(boxHint()) << "not at once";
    run(2.5f);
    EXPECT_FALSE(boxHint()) << "not before about 3 s";
    run(0.6f);
    EXPECT_TRUE(boxHint());
    EXPECT_FALSE(notesHint());
    EXPECT_NEAR(findAny("BoxHint")->transform.position().x, boxPos().x, 1e-4);
    pressWorld({2.5f, -2.5f, 0});  // a finger down beside the box does not hold it
    EXPECT_TRUE(boxHint());
    releaseWorld({2.5f, -2.5f, 0});

    dragBoxTo({1.5f, -1.2f, 0}, false);  // held away from the customer
    EXPECT_FALSE(boxHint());
    releaseWorld({1.5f, -1.2f, 0});
    EXPECT_FALSE(boxHint()) << "not while it glides back";
    ASSERT_TRUE(runUntil([&] { return !box()->getComponent<CashierDrag>()->returning(); }, 4));
    EXPECT_FALSE(boxHint()) << "back on the counter, the wait starts again";
    run(3.1f);
    EXPECT_TRUE(boxHint());

    dragBoxTo({-1.5f, 0.4f, 0});
    EXPECT_FALSE(boxHint()) << "handed over";
}

TEST_F(HandOverHintsTest, TheNotesHintPointsAtTheNextNoteAfterAWaitUntilTheLastIsIn) {
    enterHandOver(0, 2, 2);  // the right shape: payment and tip
    handOverBox();
    EXPECT_FALSE(boxHint());
    for (int guard = 0; guard < 20 && !cashier()->arrayOfGeneratedNotes.empty(); ++guard) {
        eng::SceneObject* next = nullptr;
        for (auto* n : notes())
            if (collectable(n)) {
                next = n;
                break;
            }
        if (!next) {
            run(0.1f);
            continue;
        }
        EXPECT_FALSE(notesHint()) << "not at once after the payment or a tap";
        run(3.1f);
        EXPECT_TRUE(notesHint());
        EXPECT_NEAR(findAny("NotesHint")->transform.position().x, next->transform.position().x, 1e-4) << "on the next note";
        tapWorld(pointOnlyOn(next));
    }
    EXPECT_TRUE(cashier()->arrayOfGeneratedNotes.empty());
    EXPECT_FALSE(notesHint());
}

// The results card's button pulses like every button the game waits for, and
// left alone the hand comes to it.
TEST_F(HandOverHintsTest, OnTheResultsCardTheHandComesToItsButtonAfterAWait) {
    enterHandOver(0, 1, 1);
    handOverBox();
    collectAllNotes();
    ASSERT_TRUE(runUntil([&] { return find("Canvas/ResultsCard") != nullptr; }, 3)) << "no results card";
    WaitHint* hand = first<WaitHint>();
    ASSERT_NE(hand, nullptr);
    run(2.5f);
    EXPECT_FALSE(hand->showing()) << "not before the wait";
    run(1);
    ASSERT_TRUE(hand->showing());
    EXPECT_EQ(hand->target(), findAny("Canvas/ResultsCard/Panel/NextButton"));
}

}  // namespace
}  // namespace pizza::test
