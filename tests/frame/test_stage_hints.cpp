// The oven, the packing table and the bonus wheel show a first-time player each
// step at the moment it helps, through the real scenes: the hand and its words
// come and go together, and a press the stage cannot take answers "not yet"
// without changing anything else.
#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "SceneTest.h"
#include "frame/HintHand.h"
#include "frame/LitButton.h"
#include "frame/NotYetKnock.h"
#include "frame/StageLooks.h"
#include "physics/Physics.h"
#include "render/Camera.h"
#include "render/DrawSystem.h"
#include "render/Sprites.h"
#include "stages/OvenHints.h"
#include "stages/Topping.h"
#include "stages/Oven.h"
#include "stages/SpinWheel.h"
#include "stages/Packing.h"
#include "stages/Cleaning.h"
#include "stages/CleaningDrag.h"
#include "ui/Ui.h"

namespace pizza::test {
namespace {

using eng::Vec3;

class StageHintsTest : public SceneTest {
protected:
    void open(const std::string& scene) {
        load(scene);
        run(1.0f);  // the curtain opens
    }
    // The words under the canvas are seen (they follow their hint by the next frame),
    // and then their middle is on the screen.
    bool captionSeen(const std::string& caption) {
        step(2);  // the hint is set in one frame, its words follow in the next
        float a = get<eng::Text>("Canvas/" + caption + "/Words")->color.a;
        if (a > 0) {
            eng::UiRect r;
            EXPECT_TRUE(engine().uiLayout().rectOf(*findAny("Canvas/" + caption), platform().width(), platform().height(), r));
            float cx = r.box.x + r.box.w / 2, cy = r.box.y + r.box.h / 2;
            EXPECT_TRUE(cx > 0 && cx < float(platform().width()) && cy > 0 && cy < float(platform().height())) << caption;
        }
        return a > 0;
    }
    size_t heard(const std::string& clip) {
        size_t n = 0;
        for (auto& c : clipsPlayed()) n += c == clip;
        return n;
    }
};

// ---------------------------------------------------------------- the words of a hint

// The words stay over their hint whatever moves, the hint or the camera, while
// the hint is hidden as much as while it shows: a place worked out in an earlier
// frame never stands once what it was made from has changed.
TEST_F(StageHintsTest, TheWordsFollowTheirHintAndTheCameraHiddenOrShown) {
    open("8.Packing");
    eng::SceneObject* hint = findAny("Indicator");
    eng::SceneObject* words = findAny("Canvas/DragCaption");
    ASSERT_TRUE(hint && words && hint->getComponent<HintHand>());
    ASSERT_TRUE(hint->activeInTree()) << "the drag hint is on from the start";
    auto* look = hint->getComponent<eng::SpriteRenderer>();
    eng::Camera* cam = eng::Camera::main();
    ASSERT_TRUE(look && cam);
    // Canvas units per world unit across the screen.
    const float perUnit = cam->pixelsPerUnit(platform().width(), platform().height()) *
                          words->parent()->getComponent<eng::Canvas>()->referenceHeight / float(platform().height());
    struct Case {
        const char* what;
        eng::Transform* moved;
        float dx, dy;     // the move, world units
        float sign;       // the words move with it (+1) or against it (-1)
    };
    const Case cases[] = {
        {"the hint moves", &hint->transform, 0.3f, -0.2f, 1},
        {"the camera moves", &cam->transform(), 0.25f, 0.1f, -1},
    };
    for (float alpha : {0.f, 1.f}) {
        look->color.a = alpha;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (alpha > 0 ? ", shown" : ", hidden"));
            step(2);
            const Vec3 before = words->transform.localPosition;
            c.moved->localPosition.x += c.dx;
            c.moved->localPosition.y += c.dy;
            step();
            const Vec3 after = words->transform.localPosition;
            EXPECT_NEAR(after.x - before.x, c.sign * c.dx * perUnit, 0.01f);
            EXPECT_NEAR(after.y - before.y, c.sign * c.dy * perUnit, 0.01f);
            c.moved->localPosition.x -= c.dx;
            c.moved->localPosition.y -= c.dy;
            step();
            EXPECT_NEAR(words->transform.localPosition.x, before.x, 0.01f) << "back again";
        }
    }
}

// ---------------------------------------------------------------- the topping table

// Sauce first: its button pulses, the cheese's knocks and starts nothing; the
// rubbing words show while a layer is being spread.
TEST_F(StageHintsTest, ToppingLightsTheSauceFirstAndSaysHowToSpreadIt) {
    open("5.Topping");
    Topping& stage = *first<Topping>();
    auto* sauce = get<LitButton>("Canvas/ExtraToppings/SelectionButton7");
    auto* cheese = get<LitButton>("Canvas/ExtraToppings/SelectionButton5");
    ASSERT_TRUE(sauce && cheese);
    Vec3 sauceBase = sauce->transform().localScale, cheeseBase = cheese->transform().localScale;
    float grew = 0;
    for (int i = 0; i < 60; ++i) {
        step();
        grew = std::max(grew, sauce->transform().localScale.x / sauceBase.x - 1);
        EXPECT_FLOAT_EQ(cheese->transform().localScale.x, cheeseBase.x);
    }
    EXPECT_GT(grew, 0.05f);
    EXPECT_FALSE(captionSeen("PaintCaption"));

    int phase = stage.paintPhase();
    tapUi("Canvas/ExtraToppings/SelectionButton5");
    EXPECT_EQ(heard("not_yet"), 1u);
    EXPECT_TRUE(cheese->shaking());
    EXPECT_EQ(stage.paintPhase(), phase);
    EXPECT_FALSE(captionSeen("PaintCaption")) << "no layer is being spread";

    tapUi("Canvas/ExtraToppings/SelectionButton7");
    EXPECT_TRUE(captionSeen("PaintCaption"));
}

// ---------------------------------------------------------------- the oven

TEST_F(StageHintsTest, TheOvenShowsEachStepAndKnocksOnAPressItCannotTake) {
    open("6.Baking");
    ASSERT_TRUE(first<Oven>() && first<OvenHints>());
    Oven& oven = *first<Oven>();
    OvenHints& hints = *first<OvenHints>();
    Vec3 button = oven.OvenButton->transform.position();
    auto buttonOn = [&] { return oven.OvenButton->getComponent<eng::BoxCollider>()->enabled(); };
    auto shown = [&] {
        return std::string(captionSeen("StartCaption") ? "start " : "") + (captionSeen("WaitCaption") ? "wait " : "") +
               (captionSeen("StopCaption") ? "stop" : "");
    };

    // The tray is still moving: nothing to press yet, and a press says so.
    EXPECT_EQ(shown(), "");
    tapWorld(button);
    EXPECT_EQ(heard("not_yet"), 1u);
    EXPECT_TRUE(hints.shaking());
    EXPECT_FALSE(oven.startedCooking());
    run(OvenHints::kShakeTime + 0.05f);
    EXPECT_FLOAT_EQ(oven.OvenButton->transform.localEulerAngles.z, 0.f) << "it settles upright";

    ASSERT_TRUE(runUntil(buttonOn, 6));
    EXPECT_EQ(shown(), "start ");
    tapWorld(button);
    ASSERT_TRUE(oven.startedCooking());
    EXPECT_EQ(heard("not_yet"), 1u) << "the press that starts the oven is no locked press";
    EXPECT_EQ(shown(), "wait ");

    // Pressed again before the cooked mark: a knock, and the oven bakes on.
    float bar = oven.barWidth();
    tapWorld(button);
    EXPECT_EQ(heard("not_yet"), 2u);
    EXPECT_TRUE(oven.startedCooking());
    EXPECT_GT(oven.barWidth(), bar);

    ASSERT_TRUE(runUntil([&] { return oven.whenCooked(); }, 8));
    EXPECT_EQ(shown(), "stop");
    tapWorld(button);
    EXPECT_FALSE(oven.startedCooking());
    EXPECT_EQ(heard("not_yet"), 2u);
    EXPECT_EQ(shown(), "");
    EXPECT_FALSE(captionSeen("BurntCaption"));
    EXPECT_TRUE(findAny("Canvas/NextBtn")->activeSelf());
}

TEST_F(StageHintsTest, ALeftOvenBurnsAndSaysSo) {
    open("6.Baking");
    Oven& oven = *first<Oven>();
    ASSERT_TRUE(runUntil([&] { return oven.OvenButton->getComponent<eng::BoxCollider>()->enabled(); }, 6));
    tapWorld(oven.OvenButton->transform.position());
    EXPECT_FALSE(captionSeen("BurntCaption"));
    ASSERT_TRUE(runUntil([&] { return oven.whenBurned(); }, 14));
    EXPECT_TRUE(captionSeen("BurntCaption"));
    EXPECT_FALSE(captionSeen("StartCaption"));
    EXPECT_FALSE(captionSeen("WaitCaption"));
    EXPECT_FALSE(captionSeen("StopCaption"));
}

// ---------------------------------------------------------------- packing

TEST_F(StageHintsTest, PackingLeadsFromTheDragToTheTapOnTheLid) {
    open("8.Packing");
    eng::SceneObject* pizza = first<Packing>()->Holder.get();  // a plain one, baked for a packing table opened alone
    ASSERT_NE(pizza, nullptr);
    EXPECT_TRUE(captionSeen("DragCaption"));
    EXPECT_FALSE(captionSeen("TapCaption"));

    dragWorld(pizza->transform.position(), {1.33f, -2.17f, 0}, 0.4f);
    EXPECT_FALSE(captionSeen("DragCaption")) << "the words go with the switched-off hint";
    EXPECT_FALSE(captionSeen("TapCaption")) << "not while the pizza settles";
    run(1.1f);
    EXPECT_TRUE(captionSeen("TapCaption"));

    eng::SceneObject* top = findAny("BoxTop");
    tapWorld(top->getComponent<eng::BoxCollider>()->bounds().center());
    EXPECT_TRUE(findAny("BoxLid")->activeSelf());
    EXPECT_FALSE(captionSeen("TapCaption"));
}

// A tap on the box top before the pizza lies settled in it knocks "not yet"
// (a short shake, a dull knock) and closes nothing; once it has settled, the
// tap closes the box without a knock.
TEST_F(StageHintsTest, PackingKnocksOnTheLidUntilThePizzaHasSettled) {
    open("8.Packing");
    eng::SceneObject* pizza = first<Packing>()->Holder.get();
    eng::SceneObject* top = findAny("BoxTop");
    auto* knock = get<NotYetKnock>("BoxTop");
    ASSERT_TRUE(pizza && top && knock);
    Vec3 lid = top->transform.position();

    tapWorld(lid);  // the pizza still waits beside the box
    EXPECT_EQ(heard("not_yet"), 1u);
    EXPECT_TRUE(knock->shaking());
    EXPECT_FALSE(findAny("BoxLid")->activeSelf());
    run(NotYetKnock::kShakeTime + 0.05f);
    EXPECT_FLOAT_EQ(top->transform.localEulerAngles.z, 0.f) << "it settles upright";

    dragWorld(pizza->transform.position(), {1.33f, -2.17f, 0}, 0.4f);
    tapWorld(lid);  // the pizza is still settling
    EXPECT_EQ(heard("not_yet"), 2u);
    EXPECT_FALSE(findAny("BoxLid")->activeSelf());

    run(1.1f);
    tapWorld(lid);
    EXPECT_TRUE(findAny("BoxLid")->activeSelf());
    EXPECT_EQ(heard("not_yet"), 2u) << "the tap that closes the box is no knock";
}

// ---------------------------------------------------------------- the bonus wheel

TEST_F(StageHintsTest, TheWheelShowsAimThenThrowAndTheThrowButtonKnocksWhileAForkFlies) {
    open("7.Spinwheel");
    SpinWheel& wheel = *first<SpinWheel>();
    auto* lit = get<LitButton>("Canvas/ThrowBtn");
    ASSERT_NE(lit, nullptr);
    EXPECT_TRUE(captionSeen("AimCaption"));
    EXPECT_FALSE(captionSeen("ThrowCaption"));

    Vec3 knob = SpinWheel::kJoystickCentre;
    pressWorld(knob);
    moveWorld(knob + Vec3{0.3f, 0.2f, 0});
    ASSERT_TRUE(wheel.dragging());
    EXPECT_FALSE(captionSeen("AimCaption"));
    EXPECT_FALSE(captionSeen("ThrowCaption")) << "not while the finger steers";
    releaseWorld(knob + Vec3{0.3f, 0.2f, 0});
    EXPECT_TRUE(captionSeen("ThrowCaption"));

    // The throw button pulses while a fork can be thrown.
    Vec3 base = lit->transform().localScale;
    float grew = 0;
    for (int i = 0; i < 60; ++i) {
        step();
        grew = std::max(grew, lit->transform().localScale.x / base.x - 1);
    }
    EXPECT_GT(grew, 0.05f);

    size_t knocks = heard("not_yet");
    tapUi("Canvas/ThrowBtn");
    EXPECT_FALSE(captionSeen("ThrowCaption"));
    ASSERT_TRUE(wheel.throwing());
    tapUi("Canvas/ThrowBtn");  // the fork is still in the air
    EXPECT_EQ(heard("not_yet"), knocks + 1);
    EXPECT_TRUE(lit->shaking());
    ASSERT_TRUE(runUntil([&] { return !wheel.throwing(); }, 1));
    EXPECT_EQ(wheel.forksThrown(), 1) << "the knocked press threw nothing";
    EXPECT_FALSE(captionSeen("AimCaption"));
    EXPECT_FALSE(captionSeen("ThrowCaption"));
}

// ---------------------------------------------------------------- every control that cannot act

// A control of the oven, the packing table or the wheel that cannot act yet
// (or any more) looks it: greyed, or its pictures faded, and not pulsing. A
// press on it shakes it with the dull knock, and changes nothing else.
TEST_F(StageHintsTest, AControlThatCannotActLooksItAndAPressOnItOnlyKnocks) {
    auto tint = [&](const char* path) {
        auto* sr = get<eng::SpriteRenderer>(path);
        return sr ? sr->color : eng::Color{};
    };
    auto grey = [&](const char* path) {
        eng::Color c = tint(path);
        return c.r == kLockedThing.r && c.g == kLockedThing.g && c.b == kLockedThing.b;
    };
    auto oven = [&] { return first<Oven>(); };
    auto ovenButtonOn = [&] { return oven()->OvenButton->getComponent<eng::BoxCollider>()->enabled(); };
    auto wheel = [&] { return first<SpinWheel>(); };
    struct Case {
        const char* name;
        const char* scene;
        std::function<void()> reach;        // the player's input up to the moment
        std::function<void()> press;        // the press on the control
        std::function<bool()> looksLocked;  // at rest, before the press
        std::function<bool()> shakes;       // right after it
        std::function<std::string()> state; // what the press must leave as it was
    };
    const Case cases[] = {
        {"oven button, tray riding in", "6.Baking", [&] { run(0.5f); },
         [&] { tapWorld(oven()->OvenButton->transform.position()); },
         [&] { return tint("OvenButton").r == Oven::kSpentButton.r && !ovenButtonOn(); },
         [&] { return first<OvenHints>()->shaking(); },
         [&] { return std::to_string(oven()->startedCooking()) + std::to_string(oven()->barWidth()); }},
        {"oven button, stopped", "6.Baking",
         [&] {
             ASSERT_TRUE(runUntil(ovenButtonOn, 6));
             tapWorld(oven()->OvenButton->transform.position());
             ASSERT_TRUE(runUntil([&] { return oven()->whenCooked(); }, 8));
             step();
             tapWorld(oven()->OvenButton->transform.position());
             ASSERT_TRUE(find("Canvas/NextBtn"));
             run(0.5f);
         },
         [&] { tapWorld(oven()->OvenButton->transform.position()); },
         [&] { return tint("OvenButton").r == Oven::kSpentButton.r && !ovenButtonOn(); },
         [&] { return first<OvenHints>()->shaking(); },
         [&] {
             return std::to_string(oven()->startedCooking()) + std::to_string(oven()->barWidth()) +
                    std::to_string(find("Canvas/NextBtn") != nullptr);
         }},
        {"box top, pizza not in yet", "8.Packing", [&] { run(0.5f); },
         [&] { tapWorld(findAny("BoxTop")->transform.position()); },
         [&] { return grey("BoxTop"); },
         [&] { return get<NotYetKnock>("BoxTop")->shaking(); },
         [&] { return std::to_string(findAny("BoxLid")->activeSelf()) + std::to_string(findAny("BoxTop")->activeSelf()); }},
        {"joystick, forks all thrown", "7.Spinwheel",
         [&] {
             for (int i = 0; i < SpinWheel::kForks && !wheel()->over(); ++i) {
                 tapUi("Canvas/ThrowBtn");
                 ASSERT_TRUE(runUntil([&] { return !wheel()->throwing(); }, 1));
             }
             ASSERT_TRUE(wheel()->over());
             run(0.5f);
         },
         [&] {
             pressWorld(SpinWheel::kJoystickCentre);
             moveWorld(SpinWheel::kJoystickCentre + Vec3{0.4f, 0.3f, 0});
             releaseWorld(SpinWheel::kJoystickCentre + Vec3{0.4f, 0.3f, 0});
         },
         [&] { return grey("JoystickBase") && grey("JoystickBase/Knob"); },
         [&] { return wheel()->joystickShaking(); },
         [&] {
             Vec3 aim = findAny("CrossArrow")->transform.position();
             return std::to_string(aim.x) + "," + std::to_string(aim.y) + std::to_string(wheel()->dragging());
         }},
        {"throw button, forks all thrown", "7.Spinwheel",
         [&] {
             for (int i = 0; i < SpinWheel::kForks && !wheel()->over(); ++i) {
                 tapUi("Canvas/ThrowBtn");
                 ASSERT_TRUE(runUntil([&] { return !wheel()->throwing(); }, 1));
             }
             run(0.5f);
         },
         [&] { tapUi("Canvas/ThrowBtn"); },
         [&] {
             auto* b = get<eng::Button>("Canvas/ThrowBtn");
             return !b->interactable && get<eng::Image>("Canvas/ThrowBtn/Icon")->color.a < 1;
         },
         [&] { return get<LitButton>("Canvas/ThrowBtn")->shaking(); },
         [&] { return std::to_string(wheel()->forksThrown()) + std::to_string(wheel()->throwing()); }},
        {"sponge, sliding in", "9.Cleaning",
         [&] {
             tapUi("CleaningGrid/SpongeBtn");
             ASSERT_TRUE(runUntil([&] { return findAny("Sponge")->transform.position().x > -5.5f; }, 1)) << "in view";
         },
         [&] { tapWorld(findAny("Sponge")->transform.position()); },
         [&] { return findAny("Sponge")->transform.position().x < Cleaning::kToolInX - 1 && !findAny("Sponge")->getComponent<CleaningDrag>(); },
         [&] { return first<Cleaning>()->toolShaking(); },
         [&] { return std::to_string(get<eng::SpriteRenderer>("WashLayer")->color.a); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.scene);
        c.reach();
        if (HasFatalFailure()) return;
        EXPECT_TRUE(c.looksLocked()) << "it looks as if it could act";
        std::string before = c.state();
        size_t knocks = heard("not_yet"), clicks = heard("buttonClick");
        c.press();
        EXPECT_EQ(heard("not_yet"), knocks + 1);
        EXPECT_EQ(heard("buttonClick"), clicks);
        EXPECT_TRUE(c.shakes());
        EXPECT_EQ(c.state(), before);
    }
}

}  // namespace
}  // namespace pizza::test
