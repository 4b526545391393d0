// The hand-over shows a first-time player what to do with the box and then
// with the notes, each while it helps: the box hint from its landing until it
// is picked up (and again when it glides back), the notes hint on the next
// note still to tap until the last one is in.
#include "CashierFixture.h"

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

TEST_F(HandOverHintsTest, TheBoxHintWaitsForTheLandingAndGoesWhileTheBoxIsHeld) {
    enterHandOver(0, 2, 2);
    EXPECT_FALSE(boxHint()) << "not while the box falls";
    waitForBox();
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
    EXPECT_TRUE(boxHint());

    dragBoxTo({-1.5f, 0.4f, 0});
    EXPECT_FALSE(boxHint()) << "handed over";
}

TEST_F(HandOverHintsTest, TheNotesHintPointsAtTheNextNoteUntilTheLastIsIn) {
    enterHandOver(0, 2, 2);  // the right shape: payment and tip
    handOverBox();
    EXPECT_FALSE(boxHint());
    ASSERT_TRUE(notesHint());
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
        EXPECT_TRUE(notesHint());
        EXPECT_NEAR(findAny("NotesHint")->transform.position().x, next->transform.position().x, 1e-4) << "on the next note";
        tapWorld(pointOnlyOn(next));
    }
    EXPECT_TRUE(cashier()->arrayOfGeneratedNotes.empty());
    EXPECT_FALSE(notesHint());
}

}  // namespace
}  // namespace pizza::test
