// The topping stage through the real scene: the button sequence and looks,
// painting the layers (reports, brush, input modes, UI presses, reveal-all,
// layers that finish in a few strokes), the shaker's pour zone and a second
// pour, topping placement and its limits, and the pizza handed on.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "SceneTest.h"
#include "Shared.h"
#include "anim/Animation.h"
#include "frame/GameManager.h"
#include "frame/StageLooks.h"
#include "frame/HintHand.h"
#include "frame/WaitHint.h"
#include "input/Input.h"
#include "physics/Physics.h"
#include "play/AutoPlayer.h"
#include "render/Mesh.h"
#include "rate/RatePrompt.h"
#include "render/DrawSystem.h"
#include "render/Particles.h"
#include "render/Sprites.h"
#include "stages/PaintRevealMask.h"
#include "stages/Topping.h"
#include "ui/Ui.h"

namespace pizza::test {
namespace {

using eng::Vec2;
using eng::Vec3;

// The strokes the layer pictures are made for: across the pizza, half a second
// each, a row lower or higher each time.
constexpr float kRows[] = {0.35f, -0.35f, 0.f, 0.7f, -0.7f, 0.175f, -0.525f, 0.525f, -0.175f, 0.85f, -0.85f};

class ToppingTest : public SceneTest {
protected:
    void enter(int shape = 1) {
        runState().game.GeneratedOrder = shape;
        load("5.Topping");
        run(1.3f);  // the curtain opens
        // Each visit counts for the rate popup; from the fourth on it may ask.
        if (find("RatePopup")) tapUi("RatePopup/Panel/NoThanksButton");
    }
    Topping& stage() { return *first<Topping>(); }
    eng::SceneObject* base() { return stage().Pizza[size_t(stage().shape())].get(); }
    Vec3 centre() { return base()->transform.position(); }
    PaintRevealMask* sauce() { return base()->child(0)->getComponent<PaintRevealMask>(); }
    PaintRevealMask* cheese() { return base()->child(1)->getComponent<PaintRevealMask>(); }
    eng::Button* button(int i) { return stage().SelectionButtons[size_t(i)].get(); }
    std::string buttonPath(int i) {
        return (i >= 5 ? "ExtraToppings/SelectionButton" : "Toppings/SelectionButton") + std::to_string(i);
    }
    float iconAlpha(int i) { return button(i)->sceneObject().child(0)->getComponent<eng::Image>()->color.a; }
    eng::Color look(int i) { return button(i)->sceneObject().getComponent<eng::Image>()->color; }
    // The button the ring is laid over, or -1 while it is hidden.
    int picked() {
        eng::SceneObject* ring = find("PickedRing");
        if (!ring) return -1;
        for (int i = 0; i < 8; ++i)
            if (eng::distance(ring->transform.position(), button(i)->sceneObject().transform.position()) < 1e-3f &&
                button(i)->sceneObject().activeInTree())
                return i;
        ADD_FAILURE() << "the ring lies over no button";
        return -2;
    }
    float hintAlpha() { return get<eng::SpriteRenderer>("KetchupIndicator")->color.a; }

    void stroke(int n, float seconds = 0.5f) {
        float y = kRows[n % 11], dir = n % 2 ? -1.f : 1.f;
        dragWorld(centre() + Vec3{-1.3f * dir, y, 0}, centre() + Vec3{1.3f * dir, y, 0}, seconds);
    }
    // Strokes until the stage's report count reaches `reports`; the strokes it took.
    int paintUntil(int reports, int most = 40, float seconds = 0.5f) {
        for (int n = 0; n < most; ++n) {
            if (stage().reports() >= reports) return n;
            stroke(n, seconds);
        }
        return stage().reports() >= reports ? most : -1;
    }
    void sauceAndCheese() {
        tapUi(buttonPath(7));
        ASSERT_GE(paintUntil(Topping::kSauceReports), 0);
        tapUi(buttonPath(5));
        ASSERT_GE(paintUntil(Topping::kCheeseReports), 0);
    }
    Vec3 shaker() { return find("BlackPepper")->transform.position(); }
    // Picked up at its resting place, moved to `to` in one step, let go there.
    void carryShakerTo(Vec3 to) {
        pressWorld(shaker());
        moveWorld(to);
        releaseWorld(to);
    }
    void toPepper() {
        sauceAndCheese();
        tapUi(buttonPath(6));
        run(0.6f);  // the shaker bounces in
    }
    void toToppings() {
        toPepper();
        carryShakerTo({-1.2f, -1.0f, 0});
        ASSERT_TRUE(runUntil([&] { return find("Toppings") != nullptr; }, 8));
    }
    int count(const std::string& prefix) {
        auto c = clipsPlayed();
        return int(std::count_if(c.begin(), c.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
    }
    // A dense marker pattern on a layer's picture, for counting.
    static void markEvery(PaintRevealMask& l, int step) {
        for (int y = 0; y < l.texHeight; ++y)
            for (int x = 0; x < l.texWidth; ++x) {
                uint8_t& a = l.editClearPixels()[size_t(4 * (y * l.texWidth + x) + 3)];
                a = x % step == 0 && y % step == 0 ? 1 : 200;
            }
    }
};

// ---------------------------------------------------------------- the sequence

TEST_F(ToppingTest, ButtonsUnlockInTurnWithTheirLooks) {
    enter();
    EXPECT_TRUE(button(7)->interactable);
    EXPECT_EQ(look(7), (eng::Color{1, 1, 1, 1}));
    for (int i : {5, 6}) {
        EXPECT_FALSE(button(i)->interactable);
        EXPECT_FLOAT_EQ(iconAlpha(i), 0.5f);
        EXPECT_EQ(look(i), kLockedSlot) << "a locked button's slot is greyed, not only its icon faded";
    }
    EXPECT_EQ(picked(), -1);
    EXPECT_EQ(find("Toppings"), nullptr);
    EXPECT_EQ(hintAlpha(), 0);

    tapUi(buttonPath(7));
    EXPECT_FALSE(button(7)->interactable);
    EXPECT_FLOAT_EQ(iconAlpha(7), 1) << "in use, not spent yet";
    EXPECT_EQ(picked(), 7) << "the sauce in use wears the ring";
    EXPECT_EQ(hintAlpha(), 1);
    EXPECT_FALSE(sauce()->stopTouch);
    EXPECT_TRUE(base()->child(0)->getComponent<eng::MeshCollider>()->enabled());
    EXPECT_FALSE(stage().selecting());

    int cheers = count("cheer_");
    ASSERT_GE(paintUntil(Topping::kSauceReports), 0);
    EXPECT_EQ(stage().paintPhase(), 2);
    EXPECT_TRUE(sauce()->stopTouch);
    EXPECT_EQ(sauce()->pixels(), sauce()->clearPixels()) << "the done layer shows whole";
    EXPECT_TRUE(button(5)->interactable);
    EXPECT_FLOAT_EQ(iconAlpha(5), 1);
    EXPECT_EQ(look(5), (eng::Color{1, 1, 1, 1}));
    EXPECT_EQ(look(7), kLockedSlot) << "the spent sauce looks locked";
    EXPECT_FLOAT_EQ(iconAlpha(7), 0.5f);
    EXPECT_EQ(picked(), -1) << "the ring goes with the sauce done";
    EXPECT_EQ(hintAlpha(), 0);
    EXPECT_EQ(count("cheer_"), cheers + 1);
    EXPECT_FALSE(button(6)->interactable);

    tapUi(buttonPath(5));
    EXPECT_FALSE(cheese()->stopTouch);
    EXPECT_EQ(hintAlpha(), 1);
    ASSERT_GE(paintUntil(Topping::kCheeseReports), 0);
    EXPECT_TRUE(cheese()->stopTouch);
    EXPECT_EQ(cheese()->pixels(), cheese()->clearPixels());
    EXPECT_EQ(look(5), kLockedSlot);
    EXPECT_TRUE(button(6)->interactable);
    EXPECT_EQ(look(6), (eng::Color{1, 1, 1, 1}));
    EXPECT_EQ(count("cheer_"), cheers + 2);

    tapUi(buttonPath(6));
    EXPECT_EQ(find("ExtraToppings"), nullptr);
    EXPECT_EQ(picked(), -1) << "no ring left over the hidden buttons";
    run(0.6f);
    EXPECT_NEAR(shaker().x, Topping::kShakerRestX, 1e-4);
    EXPECT_NEAR(shaker().y, Topping::kShakerRest.y, 1e-4);
}

// A topping button picks its kind (the ring over it); another moves the ring; the same again puts it down.
TEST_F(ToppingTest, SelectingAndDeselectingToppings) {
    enter();
    toToppings();
    EXPECT_EQ(picked(), -1);
    tapUi(buttonPath(0));
    EXPECT_TRUE(stage().selecting());
    EXPECT_EQ(picked(), 0);
    EXPECT_EQ(look(0), (eng::Color{1, 1, 1, 1})) << "the picked kind does not look locked";
    tapUi(buttonPath(3));
    EXPECT_EQ(picked(), 3);
    EXPECT_TRUE(stage().selecting());
    tapUi(buttonPath(3));
    EXPECT_EQ(picked(), -1);
    EXPECT_FALSE(stage().selecting());
    int placed = stage().toppingsPlaced();
    tapWorld(centre());
    EXPECT_EQ(stage().toppingsPlaced(), placed) << "nothing selected, nothing placed";
}

// ---------------------------------------------------------------- placing toppings

TEST_F(ToppingTest, PlacementUsesTheBaseBoxAndAtMostThreeOfAKind) {
    enter(0);  // the round base: its box's corners lie outside its outline
    toToppings();
    const float r = 1.4f;
    struct Case {
        const char* what;
        Vec3 offset;
        bool places;
    } cases[] = {
        {"the middle", {0, 0, 0}, true},
        {"inside the box, outside the round outline", {r * 0.9f, r * 0.9f, 0}, true},
        {"outside the box", {r + 0.15f, 0, 0}, false},
    };
    tapUi(buttonPath(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int before = stage().placedOfKind(1), clicks = count("buttonClick");
        tapWorld(centre() + c.offset);
        EXPECT_EQ(stage().placedOfKind(1), before + (c.places ? 1 : 0));
        EXPECT_EQ(count("buttonClick"), clicks + (c.places ? 1 : 0));
    }
    EXPECT_EQ(get<eng::Text>("Canvas/ToppingCount")->text, "Toppings: 2/9");
    // A third puts the kind away: a knock, its button let go and dimmed.
    int knocks = count("not_yet");
    tapWorld(centre() + Vec3{-0.5f, 0.3f, 0});
    ASSERT_EQ(stage().placedOfKind(1), 3);
    EXPECT_EQ(get<eng::Text>("Canvas/ToppingCount")->text, "Toppings: 3/9");
    EXPECT_EQ(count("not_yet"), knocks + 1);
    EXPECT_FALSE(stage().selecting());
    EXPECT_FALSE(get<eng::Button>(buttonPath(1))->interactable);
    EXPECT_EQ(look(1), kLockedSlot);
    EXPECT_EQ(picked(), -1);
    // A fourth tap places nothing and knocks, and so does a press on the put-away button.
    int clicks = count("buttonClick");
    size_t children = base()->childCount();
    tapWorld(centre() + Vec3{-0.5f, -0.3f, 0});
    EXPECT_EQ(stage().placedOfKind(1), 3);
    EXPECT_EQ(base()->childCount(), children);
    EXPECT_EQ(count("buttonClick"), clicks);
    EXPECT_EQ(count("not_yet"), knocks + 2);
    tapUi(buttonPath(1));
    EXPECT_FALSE(stage().selecting());
    EXPECT_EQ(count("not_yet"), knocks + 3);

    // Placed toppings lie under the base, each drawn over the one before.
    std::vector<int> orders;
    for (size_t i = 3; i < base()->childCount(); ++i)
        orders.push_back(base()->child(i)->getComponent<eng::SpriteRenderer>()->sortingOrder);
    EXPECT_EQ(orders, (std::vector<int>{9, 10, 11}));
}

TEST_F(ToppingTest, TheNinthToppingShowsTheNextButtonOnce) {
    enter();
    toToppings();
    int cheers = count("cheer_");
    for (int n = 1; n <= 15; ++n) {
        tapUi(buttonPath((n - 1) / 3));
        tapWorld(centre() + Vec3{0.2f * float(n % 5) - 0.4f, 0.2f * float(n / 5) - 0.3f, 0});
        tapUi(buttonPath((n - 1) / 3));  // deselected again
        ASSERT_EQ(stage().toppingsPlaced(), n);
        EXPECT_EQ(find("NextBtn") != nullptr, n >= 9) << n << " toppings";
        EXPECT_EQ(count("cheer_"), cheers + (n >= 9 ? 1 : 0)) << n << " toppings";
        // Toward the oven up to nine; past it how many lie on the pizza, never "12/9".
        EXPECT_EQ(get<eng::Text>("Canvas/ToppingCount")->text, "Toppings: " + std::to_string(n) + (n <= 9 ? "/9" : ""));
    }
}

// ---------------------------------------------------------------- the shaker

TEST_F(ToppingTest, TheShakerPoursOnlyStrictlyInsideTheZone) {
    const float e = 0.02f;
    struct Case {
        Vec3 at;
        bool pours;
    } cases[] = {
        {{Topping::kPourMinX - e, -1, 0}, false}, {{Topping::kPourMinX + e, -1, 0}, true},
        {{Topping::kPourMaxX + e, -1, 0}, false}, {{Topping::kPourMaxX - e, -1, 0}, true},
        {{-1, Topping::kPourMinY - e, 0}, false}, {{-1, Topping::kPourMinY + e, 0}, true},
        {{-1, Topping::kPourMaxY + e, 0}, false}, {{-1, Topping::kPourMaxY - e, 0}, true},
    };
    enter();
    toPepper();
    eng::SpriteRenderer* hint = get<eng::SpriteRenderer>("IndicatorTopping/Zone");
    for (const Case& c : cases) {
        if (!c.pours) {
            SCOPED_TRACE(testing::Message() << "outside at " << c.at.x << ", " << c.at.y);
            pressWorld(shaker());
            EXPECT_TRUE(stage().carryingShaker());
            EXPECT_EQ(hint->color.a, 1) << "the drop hint shows while carried";
            moveWorld(c.at);
            EXPECT_TRUE(stage().carryingShaker());
            releaseWorld(c.at);
            EXPECT_NEAR(shaker().x, Topping::kShakerRest.x, 1e-4) << "back to its resting place";
            run(0.8f);
            EXPECT_EQ(stage().specksShown(), 0);
        }
    }
    for (const Case& c : cases) {
        if (!c.pours) continue;
        SCOPED_TRACE(testing::Message() << "inside at " << c.at.x << ", " << c.at.y);
        enter();
        toPepper();
        pressWorld(shaker());
        moveWorld(c.at);
        EXPECT_FALSE(stage().carryingShaker());
        EXPECT_EQ(get<eng::SpriteRenderer>("IndicatorTopping/Zone")->color.a, 0);
        releaseWorld(c.at);
        run(0.55f);  // turned over the pizza
        EXPECT_NEAR(shaker().x, Topping::kShakerPour.x, 1e-3);
        EXPECT_NEAR(shaker().y, Topping::kShakerPour.y, 1e-3);
        run(0.5f);
        EXPECT_GT(stage().specksShown(), 0);
        EXPECT_TRUE(find("BlackPepper")->child(0)->getComponent<eng::ParticleSystem>()->isPlaying());
    }
}

// A second pour while the first goes on shares the count: each speck once, the
// count never past the specks; the finish runs once per pour.
TEST_F(ToppingTest, ASecondPourSharesTheSpeckCount) {
    enter(2);
    toPepper();
    eng::SceneObject* specks = base()->child(2);
    const int n = int(specks->childCount());
    int cheers = count("cheer_");
    carryShakerTo({-1.2f, -1.0f, 0});
    run(0.5f + 0.2f * 5 + 0.05f);
    EXPECT_EQ(stage().specksShown(), 5);
    EXPECT_TRUE(eng::Engine::current().audio().history().back().loop);
    carryShakerTo({-1.0f, -0.8f, 0});  // picked up again where it pours
    int most = 0;
    ASSERT_TRUE(runUntil([&] {
        most = std::max(most, stage().specksShown());
        return count("cheer_") == cheers + 2;
    }, 10));
    EXPECT_EQ(most, n);
    EXPECT_EQ(stage().specksShown(), n);
    for (size_t i = 0; i < specks->childCount(); ++i) EXPECT_TRUE(specks->child(i)->activeSelf());
    EXPECT_NE(find("Toppings"), nullptr);
    EXPECT_FALSE(find("BlackPepper")->child(0)->getComponent<eng::ParticleSystem>()->isPlaying());
}

// Done pouring, the shaker does not hang upside down over the pizza: it stops
// shaking, stands upright back at its rest beside the pizza, clear of the
// toppings, and can still be picked up and poured again.
TEST_F(ToppingTest, ThePouredShakerGoesBackUprightToItsRest) {
    enter();
    toToppings();
    eng::SceneObject* s = find("BlackPepper");
    run(Topping::kShakerBackTime + 0.1f);
    for (int i = 0; i < 2; ++i, run(0.5f)) {
        EXPECT_NEAR(shaker().x, Topping::kShakerRest.x, 1e-3);
        EXPECT_NEAR(shaker().y, Topping::kShakerRest.y, 1e-3);
        EXPECT_NEAR(std::remainder(s->transform.localEulerAngles.z, 360.f), 0.f, 1e-3) << "upright, and it stays so";
        EXPECT_FALSE(s->getComponent<eng::Animator>()->enabled()) << "no longer shaking";
    }
    eng::Bounds rest = get<eng::SpriteRenderer>("BlackPepper")->bounds();
    ASSERT_NE(base()->getComponent<eng::SpriteRenderer>(), nullptr);
    EXPECT_FALSE(rest.intersects(base()->getComponent<eng::SpriteRenderer>()->bounds())) << "beside the pizza";

    int cheers = count("cheer_");
    carryShakerTo({-1.2f, -1.0f, 0});
    ASSERT_TRUE(runUntil([&] { return count("cheer_") == cheers + 1; }, 3)) << "a second pour finishes too";
    run(Topping::kShakerBackTime + 0.1f);
    EXPECT_NEAR(shaker().x, Topping::kShakerRest.x, 1e-3);
    EXPECT_NEAR(std::remainder(s->transform.localEulerAngles.z, 360.f), 0.f, 1e-3);
}

// ---------------------------------------------------------------- painting

// A stamp reveals exactly the texels of the brush's 4r*r offsets (from -r to
// r - 1 on each axis) within r of its point and inside the canvas, writes alpha
// only, and reports each marked texel under its disc, again on every stamp.
TEST_F(ToppingTest, AStampRevealsAndReportsExactlyTheTexelsUnderItsDisc) {
    enter();
    // The stage's count past both layers' finishing points: no stamp here
    // finishes the layer and reveals it whole.
    for (int i = 0; i < 2 * Topping::kCheeseReports; ++i) stage().cheeseComplete();
    PaintRevealMask& l = *sauce();
    markEvery(l, 3);
    const std::vector<uint8_t>& picture = l.clearPixels();
    const std::vector<uint8_t> colours = l.pixels();
    // The disc written out offset by offset, on a canvas with every alpha at 0.
    auto expected = [&](int cx, int cy, int r, int& reports) {
        std::vector<uint8_t> canvas = colours;
        for (size_t i = 3; i < canvas.size(); i += 4) canvas[i] = 0;
        reports = 0;
        for (int i = 0; i < 4 * r * r; ++i) {
            int dx = i % (2 * r) - r, dy = i / (2 * r) - r, x = cx + dx, y = cy + dy;
            if (dx * dx + dy * dy > r * r || x < 0 || y < 0 || x >= l.texWidth || y >= l.texHeight) continue;
            size_t k = size_t(4 * (y * l.texWidth + x) + 3);
            canvas[k] = picture[k];
            reports += picture[k] == 1;
        }
        return canvas;
    };
    struct Case {
        const char* where;
        int x, y;
    } cases[] = {{"the middle", 128, 128}, {"a corner", 0, 0}, {"the right edge", 255, 100},
                 {"half off the bottom", 60, 270}, {"wholly off the canvas", -60, 40}, {"just off the top", 90, -3}};
    for (int r : {24, 1, 2, 7, 25}) {
        l.brushSize = r;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "radius " << r << ", " << c.where);
            for (size_t i = 3; i < l.pixels().size(); i += 4) l.pixels()[i] = 0;
            int want = 0;
            std::vector<uint8_t> canvas = expected(c.x, c.y, r, want);
            for (int again = 0; again < 2; ++again) {  // the same spot again counts again
                int before = stage().reports();
                l.drawCircle(c.x, c.y);
                EXPECT_EQ(stage().reports() - before, want);
            }
            EXPECT_TRUE(l.pixels() == canvas) << "the texels revealed";
            if (r == 24 && c.x == 128) {
                EXPECT_GT(want, 150);
            }
        }
    }
}

// A pointer held still adds nothing, finger or mouse.
TEST_F(ToppingTest, AStillPointerAddsNothing) {
    for (bool touch : {true, false}) {
        SCOPED_TRACE(touch ? "touch" : "mouse");
        enter();
        tapUi(buttonPath(7));
        PaintRevealMask& l = *sauce();
        l.enableTouch = touch;
        markEvery(l, 20);  // a few reports a stamp: the sauce is not done meanwhile
        pressWorld(centre());
        EXPECT_GT(stage().reports(), 0);
        std::vector<int> perFrame;
        for (int i = 0; i < 4; ++i) {
            int before = stage().reports();
            moveWorld(centre());
            perFrame.push_back(stage().reports() - before);
        }
        releaseWorld(centre());
        EXPECT_EQ(perFrame, std::vector<int>(4, 0));
    }
}

// Paint shows only where the pointer went over the layer: a stroke begun beside
// the pizza, the first of all or a later one, or one that leaves the pizza and
// comes back elsewhere, draws no line from where the last one ended (or from
// the picture's corner). Two strokes along two rows far apart reveal two bands
// of rows, each no taller than the brush.
TEST_F(ToppingTest, PaintGoesOnlyWhereThePointerWentOverTheLayer) {
    const Vec3 upper{0, 0.35f, 0}, lower{0, -0.7f, 0};
    struct Case {
        const char* what;
        std::vector<std::vector<Vec3>> strokes;  // each pressed at its first point, moved along, released
    } cases[] = {
        {"the first stroke of all begins beside the pizza", {{upper + Vec3{-2.5f, 0, 0}, upper + Vec3{1, 0, 0}}}},
        {"a later stroke begins beside the pizza",
         {{upper + Vec3{-1, 0, 0}, upper + Vec3{1, 0, 0}}, {lower + Vec3{-2.5f, 0, 0}, lower + Vec3{1, 0, 0}}}},
        {"a stroke leaves the pizza and comes back on another row",
         {{upper + Vec3{-1, 0, 0}, upper + Vec3{2.5f, 0, 0}, Vec3{2.5f, 2, 0}, Vec3{-2.5f, 2, 0},
           lower + Vec3{-2.5f, 0, 0}, lower + Vec3{1, 0, 0}}}},
    };
    for (bool touch : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (touch ? "touch: " : "mouse: ") << c.what);
            enter();
            tapUi(buttonPath(7));
            PaintRevealMask& l = *sauce();
            l.enableTouch = touch;
            for (uint8_t& a : l.editClearPixels())
                if (a == 1) a = 2;  // no markers: the layer is not finished and revealed whole
            for (const auto& path : c.strokes) {
                pressWorld(centre() + path[0]);
                for (size_t i = 1; i < path.size(); ++i)
                    for (int f = 1; f <= 10; ++f) moveWorld(centre() + eng::lerp(path[i - 1], path[i], float(f) / 10));
                releaseWorld(centre() + path.back());
            }
            int rows = 0;
            for (int y = 0; y < l.texHeight; ++y) {
                bool shown = false;
                for (int x = 0; x < l.texWidth && !shown; ++x) shown = l.pixels()[size_t(4 * (y * l.texWidth + x) + 3)] > 0;
                rows += shown;
            }
            EXPECT_GT(rows, l.brushSize) << "the strokes painted";
            EXPECT_LE(rows, 2 * l.brushSize * int(c.strokes.size() + (c.strokes[0].size() > 2))) << "rows with paint";
        }
}

// While a finger rests on a UI button, the other finger paints nothing in that frame.
TEST_F(ToppingTest, AFingerOnAButtonStopsPainting) {
    enter();
    tapUi(buttonPath(7));
    PaintRevealMask& l = *sauce();
    markEvery(l, 20);
    eng::UiRect r;
    ASSERT_TRUE(engine().uiLayout().rectOf(*find(buttonPath(5)), platform().width(), platform().height(), r));
    Vec2 onButton{r.box.x + r.box.w / 2, r.box.y + r.box.h / 2};
    press(onButton);  // the cheese button, still locked
    int before = stage().reports();
    platform().push({eng::InputEvent::Kind::PointerDown, screenOf(centre()), 1});
    step();
    for (int i = 0; i < 5; ++i) {
        platform().push({eng::InputEvent::Kind::PointerMove, screenOf(centre() + Vec3{0.1f * float(i + 1), 0, 0}), 1});
        step();
    }
    EXPECT_EQ(stage().reports(), before);
    platform().push({eng::InputEvent::Kind::PointerUp, screenOf(centre()), 1});
    release(onButton);
    dragWorld(centre(), centre() + Vec3{0.5f, 0, 0}, 0.2f);
    EXPECT_GT(stage().reports(), before) << "the same stroke paints once the button is let go";
}

TEST_F(ToppingTest, RevealAllShowsTheLayerAndReportsNothing) {
    enter();
    PaintRevealMask& l = *sauce();
    markEvery(l, 3);
    int before = stage().reports();
    uint64_t uploads = l.uploads();
    l.clearImageWithImage();
    EXPECT_EQ(l.pixels(), l.clearPixels());
    EXPECT_EQ(stage().reports(), before);
    EXPECT_EQ(l.uploads(), uploads + 1);
}

TEST_F(ToppingTest, APictureWithoutMarkersNeverFinishes) {
    enter();
    tapUi(buttonPath(7));
    for (uint8_t& a : sauce()->editClearPixels())
        if (a == 1) a = 2;  // colour bytes of 1 are left as they are: only alpha is read
    for (int n = 0; n < 12; ++n) stroke(n);
    EXPECT_EQ(stage().reports(), 0);
    EXPECT_EQ(stage().paintPhase(), 1);
    EXPECT_FALSE(button(5)->interactable);
}

// The pictures' markers and the stamps along a path: the sauce is done after
// two or three back-and-forth strokes across the pizza, the cheese after five
// to eight more, for each shape, however quick the strokes and whatever the
// frame rate.
TEST_F(ToppingTest, EachShapesLayersFinishInAFewStrokesAtAnySpeedAndFrameRate) {
    for (int fps : {30, 60, 144}) {
        setFrameRate(fps);
        for (float seconds : {0.3f, 0.5f, 0.7f})
            for (int shape = 0; shape < 4; ++shape) {
                SCOPED_TRACE(testing::Message() << fps << " fps, strokes of " << seconds << " s, shape " << shape);
                enter(shape);
                tapUi(buttonPath(7));
                int sauceStrokes = paintUntil(Topping::kSauceReports, 12, seconds);
                EXPECT_GE(sauceStrokes, 2);
                EXPECT_LE(sauceStrokes, 3);
                tapUi(buttonPath(5));
                int cheeseStrokes = paintUntil(Topping::kCheeseReports, 16, seconds);
                EXPECT_GE(cheeseStrokes, 5);
                EXPECT_LE(cheeseStrokes, 8);
            }
    }
}

// At most one hand-over of the canvas per frame, after the frame's painting.
TEST_F(ToppingTest, TheCanvasIsHandedOverAtMostOnceAFrame) {
    enter();
    tapUi(buttonPath(7));
    PaintRevealMask& l = *sauce();
    uint64_t start = l.uploads();
    pressWorld(centre() + Vec3{-1, 0, 0});
    int frames = 1;
    for (int i = 1; i <= 20; ++i, ++frames) {
        uint64_t before = l.uploads();
        moveWorld(centre() + Vec3{-1 + 0.1f * float(i), 0.05f * float(i % 3), 0});
        EXPECT_LE(l.uploads() - before, 1u);
    }
    releaseWorld(centre());
    EXPECT_LE(l.uploads() - start, uint64_t(frames + 1));
    EXPECT_GT(l.uploads() - start, 10u);
}

// ---------------------------------------------------------------- leaving

TEST_F(ToppingTest, TheDressedPizzaIsHandedOnInItsShape) {
    enter(3);
    toToppings();
    int n = 0;
    for (int kind = 0; kind < 5; ++kind) {
        tapUi(buttonPath(kind));
        for (int i = 0; i < (kind < 4 ? 2 : 1); ++i, ++n)
            tapWorld(centre() + Vec3{0.3f * float(n % 3) - 0.3f, 0.3f * float(n / 3) - 0.3f, 0});
        tapUi(buttonPath(kind));
    }
    ASSERT_EQ(stage().toppingsPlaced(), 9);
    eng::SceneObject* holder = stage().holder.get();
    tapUi("NextBtn");
    EXPECT_EQ(runState().game.Holder.get(), holder);
    EXPECT_TRUE(holder->keptAcrossLoads());
    run(1.25f);
    EXPECT_TRUE(lastLoaded() == "6.Baking" || currentScene() == "6.Baking" ||
                engine().scenes().lastMissing() == "6.Baking");
    ASSERT_TRUE(runState().game.Holder);
    eng::SceneObject* bases = holder->child(0);
    ASSERT_EQ(bases->childCount(), 4u);
    eng::SceneObject* b = bases->child(3);
    EXPECT_TRUE(b->activeSelf());
    for (size_t k = 0; k < 3; ++k) EXPECT_FALSE(bases->child(k)->activeSelf());
    EXPECT_NE(b->child(0)->getComponent<PaintRevealMask>(), nullptr);
    EXPECT_NE(b->child(1)->getComponent<PaintRevealMask>(), nullptr);
    int toppings = 0;
    for (size_t i = 0; i < b->childCount(); ++i)
        if (b->child(i)->getComponent<eng::SpriteRenderer>() && b->child(i)->childCount() == 0 && i >= 3) ++toppings;
    EXPECT_EQ(toppings, 9);
}

// ---------------------------------------------------------------- the built-in player

class ToppingPlayTest : public ToppingTest {};

TEST_F(ToppingPlayTest, EveryShapeIsDressedAndHandedToTheOven) {
    for (int shape = 0; shape < 4; ++shape) {
        SCOPED_TRACE(testing::Message() << "shape " << shape);
        enter(shape);
        AutoPlayerOptions o;
        o.seed = uint64_t(shape + 1);
        if (const char* dir = std::getenv("PIZZA_TOPPING_SHOTS"); dir && *dir) {
            o.screenshotDir = std::string(dir) + "/shape" + std::to_string(shape);
            std::filesystem::create_directories(o.screenshotDir);
            o.setDrawing = [this](bool on) { platform().setDrawing(on); };
        }
        AutoPlayer player(engine(), o);
        ASSERT_TRUE(runUntil([&] {
            auto& h = engine().scenes().history();
            return engine().scenes().lastMissing() == "6.Baking" || std::find(h.begin(), h.end(), "6.Baking") != h.end();
        }, 60)) << "stuck in " << currentScene();
        EXPECT_GE(runState().game.Holder->child(0)->child(size_t(shape))->childCount(), 3u + 9u);
        restartProgram();
    }
}

}  // namespace
}  // namespace pizza::test

namespace pizza::test {
namespace {

// A hand rubs over each layer until paint shows on it; after the cheese, a
// hand drags the resting shaker over the pizza until it is first picked up;
// once the toppings are out, a hand taps the pizza until the first one lies on it.
TEST_F(ToppingTest, HintsShowTheShakerThenThePizzaUntilEachIsUsed) {
    enter();
    auto shown = [&](const char* hint) { return get<eng::SpriteRenderer>(hint)->color.a > 0; };
    EXPECT_FALSE(shown("PaintHint")) << "no layer takes paint yet";
    for (int b : {7, 5}) {
        tapUi(buttonPath(b));
        step();
        EXPECT_TRUE(shown("PaintHint")) << "button " << b;
        stroke(0);
        step();
        EXPECT_FALSE(shown("PaintHint")) << "button " << b << ", painted";
        paintUntil(b == 7 ? Topping::kSauceReports : Topping::kCheeseReports);
    }
    step();
    EXPECT_FALSE(shown("PaintHint")) << "both layers done";
    step();
    EXPECT_FALSE(shown("ShakerHint")) << "the shaker is not in yet";
    tapUi(buttonPath(6));
    run(0.6f);
    EXPECT_TRUE(shown("ShakerHint"));
    EXPECT_FALSE(shown("PlaceHint"));
    pressWorld(shaker());
    step();
    EXPECT_FALSE(shown("ShakerHint")) << "held";
    releaseWorld(shaker());
    step(2);
    EXPECT_FALSE(shown("ShakerHint")) << "picked up once is enough";
    carryShakerTo({-1.2f, -1.0f, 0});
    ASSERT_TRUE(runUntil([&] { return find("Toppings") != nullptr; }, 8));
    step();
    EXPECT_TRUE(shown("PlaceHint"));
    EXPECT_FALSE(shown("ShakerHint"));
    tapUi(buttonPath(0));
    step();
    EXPECT_TRUE(shown("PlaceHint")) << "a topping picked is not placed yet";
    tapWorld(centre());
    step();
    EXPECT_EQ(stage().toppingsPlaced(), 1);
    EXPECT_FALSE(shown("PlaceHint"));
}

// Every step that waits for the player shows a hand once about 3 s went by
// with nothing done, and not before: a hand rubbing the layer being painted,
// the lit button, the shaker to drag again after a drop beside the pizza, the
// pizza to tap with a kind picked, a kind to pick, the next button.
TEST_F(ToppingTest, EveryWaitingStepShowsAHandAfterTheWait) {
    struct Case {
        const char* what;
        std::function<void()> reach;
        std::string hand;  // a hint of the stage, or "common" for the common hand
        std::string on;    // for the common hand: the button it taps
    } cases[] = {
        {"painting the sauce", [&] { tapUi(buttonPath(7)); stroke(0); }, "PaintHint", ""},
        {"the cheese button", [&] { tapUi(buttonPath(7)); ASSERT_GE(paintUntil(Topping::kSauceReports), 0); }, "common", "SelectionButton5"},
        {"painting the cheese", [&] { tapUi(buttonPath(7)); paintUntil(Topping::kSauceReports); tapUi(buttonPath(5)); stroke(0); }, "PaintHint", ""},
        {"the pepper button", [&] { sauceAndCheese(); }, "common", "SelectionButton6"},
        {"the shaker let go beside the pizza", [&] { toPepper(); carryShakerTo({4, 1.5f, 0}); }, "ShakerHint", ""},
        {"a kind picked after the first topping", [&] { toToppings(); tapUi(buttonPath(0)); tapWorld(centre()); }, "PlaceHint", ""},
        {"no kind picked", [&] { toToppings(); tapUi(buttonPath(0)); tapWorld(centre()); tapUi(buttonPath(0)); }, "common", "SelectionButton0"},
        {"the ninth topping placed", [&] {
             toToppings();
             for (int n = 0; n < 9; ++n) {
                 if (n % 3 == 0) tapUi(buttonPath(n / 3));
                 tapWorld(centre() + Vec3{0.3f * float(n % 3) - 0.3f, 0.3f * float(n / 3) - 0.3f, 0});
             }
         }, "common", "NextBtn"},
    };
    auto showing = [&]() -> std::string {
        for (const char* h : {"PaintHint", "ShakerHint", "PlaceHint"})
            if (get<HintHand>(h)->shown()) return h;
        return first<WaitHint>()->showing() ? "common" : "";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter();
        c.reach();
        run(2.5f);
        EXPECT_EQ(showing(), "") << "not before the wait";
        run(0.8f);
        ASSERT_EQ(showing(), c.hand);
        if (c.hand != "common") continue;
        eng::UiRect r;
        ASSERT_TRUE(engine().uiLayout().rectOf(*find(c.on), platform().width(), platform().height(), r));
        // The fingertip, in screen pixels (the hand lifts off the point by up to its travel).
        float w = float(platform().width()), h = float(platform().height());
        float k = get<eng::Canvas>("WaitHint")->referenceHeight / h;
        Vec3 at = find("WaitHint/Hand")->transform.localPosition;
        Vec2 tip{at.x / k + w / 2, h / 2 - at.y / k};
        EXPECT_TRUE(tip.x >= r.box.x && tip.x <= r.box.x + r.box.w && tip.y >= r.box.y - 40 && tip.y <= r.box.y + r.box.h)
            << "the hand taps on " << c.on << " at " << tip.x << ", " << tip.y;
    }
}

// The placing hand's words and the toppings' count lie clear of each other at every screen shape.
TEST_F(ToppingTest, ThePlacingWordsAndTheCountDoNotOverlap) {
    for (auto [w, h] : {std::pair{960, 720}, std::pair{1280, 720}, std::pair{1600, 720}, std::pair{1680, 720}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        restartProgram();
        platform().resize(w, h);
        enter();
        toToppings();
        step();
        ASSERT_TRUE(get<HintHand>("PlaceHint")->shown());
        eng::UiRect words, count;
        ASSERT_TRUE(engine().uiLayout().rectOf(*find("Canvas/PlaceCaption"), w, h, words));
        ASSERT_TRUE(engine().uiLayout().rectOf(*find("Canvas/ToppingCount"), w, h, count));
        bool apart = words.box.y + words.box.h <= count.box.y || count.box.y + count.box.h <= words.box.y ||
                     words.box.x + words.box.w <= count.box.x || count.box.x + count.box.w <= words.box.x;
        EXPECT_TRUE(apart) << "words at y " << words.box.y << "+" << words.box.h << ", count at y " << count.box.y;
    }
}

// A tap on the pizza that does nothing knocks; one that paints or places does not.
TEST_F(ToppingTest, ATapOnThePizzaThatDoesNothingKnocks) {
    struct Case {
        const char* what;
        std::function<void()> reach;
        bool knocks;
    } cases[] = {
        {"before the sauce", [] {}, true},
        {"painting the sauce", [&] { tapUi(buttonPath(7)); }, false},
        {"between the sauce and the cheese", [&] { tapUi(buttonPath(7)); paintUntil(Topping::kSauceReports); }, true},
        {"the shaker to drag", [&] { toPepper(); }, true},
        {"toppings out, none picked", [&] { toToppings(); }, true},
        {"toppings out, one picked", [&] { toToppings(); tapUi(buttonPath(2)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter();
        c.reach();
        int knocks = count("not_yet");
        tapWorld(centre());
        EXPECT_EQ(count("not_yet"), knocks + (c.knocks ? 1 : 0));
    }
}

// The rate popup: from the fourth visit on the stage asks for it; "Rate" opens
// the store page through the ad service, and each answer closes the panel and
// holds on later visits (a popup left unanswered, its scene left, asks again).
TEST_F(ToppingTest, TheRatePopupAsksAndEachAnswerHolds) {
    load("1.MainMenu");  // the ad service lives from the menu on
    run(0.5f);
    struct Case {
        const char* answer;
        bool opensStore;
        bool asksAgain;  // at the eighth visit
    } cases[] = {{"RateButton", true, false}, {"LaterButton", false, true}, {"NoThanksButton", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        for (const char* key : {eng::RatePrompt::kEventsKey, eng::RatePrompt::kAnswerKey, eng::RatePrompt::kNotBeforeKey})
            settings().deleteKey(key);
        auto visit = [&] {
            runState().game.GeneratedOrder = 1;
            load("5.Topping");
            run(1.3f);
            return find("RatePopup") != nullptr;
        };
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(visit()) << "visit " << i + 1;
        ASSERT_TRUE(visit()) << "the fourth visit asks";
        size_t urls = platform().openedUrls().size();
        tapUi(std::string("RatePopup/Panel/") + c.answer);
        step();
        EXPECT_EQ(find("RatePopup"), nullptr);
        bool opened = platform().openedUrls().size() > urls &&
                      platform().openedUrls().back().rfind("market://details?id=", 0) == 0;
        EXPECT_EQ(opened, c.opensStore);
        // "Later" came after the fourth visit was counted: three more, and it asks again.
        for (int i = 5; i <= 7; ++i) EXPECT_FALSE(visit()) << "visit " << i;
        EXPECT_EQ(visit(), c.asksAgain);
    }
}

}  // namespace
}  // namespace pizza::test
