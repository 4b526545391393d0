// The dough kitchen ("3.Cooking") played through its real scene: the button
// locks, each ingredient's action and its timing, sounds and draw layers, the
// bowl zone, the mixer, rolling by contact time, the shape and the cut.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "KitchenSteps.h"
#include "Shared.h"
#include "frame/LeaveStage.h"
#include "anim/Animation.h"
#include "frame/GameManager.h"
#include "frame/LoadingScene.h"
#include "frame/NotYetKnock.h"
#include "frame/WaitHint.h"
#include "kitchen/CookingDrag.h"
#include "kitchen/DoughCollision.h"
#include "kitchen/MixerDrag.h"
#include "kitchen/DoughKitchen.h"
#include "physics/Physics.h"
#include "render/Sprites.h"
#include "tween/Tween.h"
#include "ui/UiLayout.h"

namespace pizza::test {
namespace {

using eng::Vec3;
constexpr float kFrame = 1.f / 60.f;
const Vec3 kDough{-1.62f, -0.98f, 0};

// The item's pictures: dimmed while it cannot be taken, full colour once it can.
bool looksTakeable(eng::SceneObject& item) {
    for (auto* sr : item.findAllInTree<eng::SpriteRenderer>(true))
        if (sr->color.r != 1.f || sr->color.g != 1.f || sr->color.b != 1.f) return false;
    return true;
}

class KitchenTest : public KitchenSteps {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // PIZZA_KITCHEN_SHOTS=DIR saves the looks worth a glance (PIZZA_KITCHEN_SIZE=WxH, the screen).
        if (const char* size = std::getenv("PIZZA_KITCHEN_SIZE")) {
            int w = 0, h = 0;
            if (std::sscanf(size, "%dx%d", &w, &h) == 2) platform().resize(w, h);
        }
        engine().onDrawn([this](eng::Renderer& r) {
            if (!shotPath_.empty()) r.saveScreenshot(shotPath_);
            shotPath_.clear();
        });
        load("3.Cooking");
        run(1.0f);  // the curtain opens
    }
    void shot(const std::string& name) {
        const char* dir = std::getenv("PIZZA_KITCHEN_SHOTS");
        if (!dir || !*dir) return;
        shotPath_ = std::string(dir) + "/" + name + "_" + std::to_string(platform().width()) + "x" +
                    std::to_string(platform().height()) + ".png";
        platform().setDrawing(true);
        step();
        platform().setDrawing(false);
    }
    std::string shotPath_;
    float alphaOf(const std::string& name) { return get<eng::SpriteRenderer>(name)->color.a; }
    float iconAlpha(int i) { return button(i)->sceneObject().find("Icon")->getComponent<eng::Image>()->color.a; }
    void frames(float seconds) { step(int(std::lround(seconds * 60))); }

    // Presses an item that cannot be taken yet and pulls the finger away: the
    // knock and the shake, and nothing else (no click, the item does not follow).
    void pressTooEarly(eng::SceneObject& item, Vec3 at) {
        SCOPED_TRACE("a press too early");
        EXPECT_FALSE(looksTakeable(item)) << "it looks as if it could be taken";
        size_t knocks = heard("not_yet"), clicks = heard("buttonClick");
        pressWorld(at);
        EXPECT_EQ(heard("not_yet"), knocks + 1);
        EXPECT_TRUE(item.getComponent<NotYetKnock>()->shaking());
        moveWorld(at + Vec3{2.5f, 1.5f, 0});
        EXPECT_GT(eng::distance(item.transform.position(), at + Vec3{2.5f, 1.5f, 0}), 1.f) << "it followed the finger";
        releaseWorld(at + Vec3{2.5f, 1.5f, 0});
        EXPECT_EQ(heard("buttonClick"), clicks);
    }
    size_t heard(const std::string& clip) {
        size_t n = 0;
        for (auto& c : clipsPlayed()) n += c == clip;
        return n;
    }
};

// ---------------------------------------------------------------- buttons

class CurtainTest : public SceneTest {};

// A tap as the curtain opens reaches the lit button; once the curtain closes to
// leave, a tap reaches nothing under it.
TEST_F(CurtainTest, TheOpeningCurtainLetsTapsThroughTheClosingOneDoesNot) {
    load("3.Cooking");
    run(0.2f);  // the curtain is still opening
    auto* kitchen = get<DoughKitchen>("Cooking");
    tapUi("IngredientGrid/IngredientButton0/Slot");
    EXPECT_FALSE(kitchen->ListOfButtons[0]->interactable) << "the press was taken";
    ASSERT_TRUE(runUntil([&] { return kitchen->ItemsToDrag[0]->getComponent<CookingDrag>() != nullptr; }, 2));

    // A fresh visit: the lit button waits for its press when the curtain closes over it.
    load("3.Cooking");
    run(1.0f);
    kitchen = get<DoughKitchen>("Cooking");
    closeCurtain(find("Splash"));
    run(1.2f);
    tapUi("IngredientGrid/IngredientButton0/Slot");
    EXPECT_TRUE(kitchen->ListOfButtons[0]->interactable) << "the closed curtain took the tap";
    run(0.7f);
    EXPECT_EQ(kitchen->ItemsToDrag[0]->getComponent<CookingDrag>(), nullptr) << "the water came in";
}

TEST_F(KitchenTest, OnlyTheNextButtonIsEverUnlockedAndAPressedOneStaysLocked) {
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(button(i)->interactable, i == 0) << i;
        EXPECT_FLOAT_EQ(iconAlpha(i), i == 0 ? 1.f : 0.5f) << i;
    }
    Vec3 flourWaits = item(1)->transform.position();
    tapUi("IngredientGrid/IngredientButton1/Slot");  // locked: nothing happens
    run(0.7f);
    EXPECT_EQ(item(1)->transform.position().x, flourWaits.x);
    EXPECT_TRUE(button(0)->interactable) << "the water's press is still awaited";
    callIn(0);
    EXPECT_FALSE(button(0)->interactable);
    EXPECT_FLOAT_EQ(iconAlpha(0), 0.5f);
    EXPECT_NEAR(item(0)->transform.position().x, DoughKitchen::kCallInX, 0.21f);
    playIngredients(0);
    dropInBowl(item(0));
    releaseWorld(kBowlMiddle);
    frames(6.3f);
    EXPECT_FALSE(button(0)->interactable);
    EXPECT_TRUE(button(1)->interactable);
    EXPECT_FLOAT_EQ(iconAlpha(1), 1.f);
    Vec3 waterAway = item(0)->transform.position();
    tapUi("IngredientGrid/IngredientButton0/Slot");  // done with: nothing happens
    run(0.7f);
    EXPECT_EQ(item(0)->transform.position().x, waterAway.x);
    EXPECT_EQ(item(0)->getComponent<CookingDrag>(), nullptr);
    EXPECT_TRUE(button(1)->interactable);
}

// ---------------------------------------------------------------- pouring, shaking, the egg

TEST_F(KitchenTest, PouringRunsToItsTimes) {
    struct Case {
        int index;
        float tilt;
        const char* stream;
    };
    for (Case c : {Case{0, -68, "kitchen/water_stream"}, Case{3, -100, "kitchen/oil_stream"}}) {
        SCOPED_TRACE(c.index);
        // Both cases share one scene. The water has just been poured by the first case, so flour
        // and sugar, 1 and 2, are what still stands before the oil's button.
        if (c.index == 3) playIngredients(3, 1);
        callIn(c.index);
        eng::SceneObject* it = item(c.index);
        eng::SceneObject* stream = it->child(0);
        eng::SceneObject* layer = cook().BowlLayers[size_t(c.index)].get();
        dropInBowl(it);  // t = 0
        releaseWorld(kBowlMiddle);
        // The release above took the first frame and these are 59 more, which makes exactly 1.0 s
        // since the drop. The times noted below count on from here.
        frames(1.0f - kFrame);
        EXPECT_NEAR(it->transform.eulerAngles().z, c.tilt, 1e-3);
        frames(3.0f - kFrame);  // 3.983 s
        EXPECT_GT(stream->transform.localScale.y, 0.f);
        step();  // 4.0 s: the stream is done, the layer not yet
        EXPECT_FLOAT_EQ(stream->transform.localScale.y, 0.f);
        // The stream ends by shrinking in height alone; its width stays at 0.3.
        EXPECT_FLOAT_EQ(stream->transform.localScale.x, 0.3f);
        EXPECT_EQ(stream->getComponent<eng::SpriteRenderer>()->sprite->name, c.stream);
        EXPECT_LT(layer->transform.localScale.y, 1.f);
        frames(0.2f);  // 4.2 s
        EXPECT_FLOAT_EQ(layer->transform.localScale.y, 1.f);
        frames(1.0f);  // 5.2 s: the turn back starts
        EXPECT_NEAR(it->transform.eulerAngles().z, c.tilt, 1e-3);
        step();
        // The tilt is negative, so turning back upright makes the angle grow, for instance from
        // -68 towards 0.
        EXPECT_GT(it->transform.eulerAngles().z, c.tilt + 0.01f);
        frames(0.5f - kFrame);  // 5.7 s: upright, leaving
        EXPECT_NEAR(it->transform.eulerAngles().z, 0, 1e-3);
        // One frame before the end, to show that the unlock comes with the item's arrival at x =
        // -9 and not earlier.
        frames(0.5f - kFrame);  // 6.183 s
        EXPECT_FALSE(button(c.index + 1)->interactable);
        step();  // 6.2 s
        EXPECT_FLOAT_EQ(it->transform.position().x, -9);
        EXPECT_TRUE(button(c.index + 1)->interactable);
    }
}

TEST_F(KitchenTest, ShakingTurnsAndMovesTogetherAndUnlocksAtThreeSeconds) {
    playIngredients(4);
    callIn(4);
    eng::SceneObject* salt = item(4);
    dropInBowl(salt);
    releaseWorld(kBowlMiddle);
    frames(0.5f - 2 * kFrame);  // the release took one frame
    EXPECT_GT(salt->transform.eulerAngles().z, -130.f);
    step();  // 0.5 s
    // Equal counts mean that no tween of the salt is running: whatever is left is paused.
    EXPECT_EQ(eng::tweens().count(*salt), eng::tweens().pausedCount(*salt));  // the turn is over too; its bobbing stays paused
    float z = salt->transform.eulerAngles().z;  // the shake animation has taken over
    // The shake swings up to 15 degrees to either side of the -130 that the turn reached, so a
    // range is tested instead of one angle.
    EXPECT_TRUE(z >= -145.f && z <= -115.f) << z;
    EXPECT_NEAR(salt->transform.position().x, -1.66f, 1e-4);
    EXPECT_NEAR(salt->transform.position().y, 0.58f, 1e-4);
    EXPECT_TRUE(salt->getComponent<eng::Animator>()->enabled());
    // 149 frames after the 30 already gone, which is one frame short of 3.0 s.
    frames(2.5f - kFrame);
    EXPECT_FALSE(button(5)->interactable);
    step();  // 3.0 s
    EXPECT_TRUE(button(5)->interactable);
    EXPECT_FALSE(salt->getComponent<eng::Animator>()->enabled());
    EXPECT_FLOAT_EQ(alphaOf("LayerSalt"), 1.f);
}

TEST_F(KitchenTest, TheEggWaitsForItsAnimationEvent) {
    playIngredients(6);
    callIn(6);
    eng::SceneObject* egg = item(6);
    eng::SceneObject* cracking = cook().eggCracking.get();
    // Counted before the drop, so that the crack is seen to come with the animation at 1.5 s,
    // once, and not again when the layer appears.
    size_t cracks = heard("egg_crack");
    dropInBowl(egg);
    releaseWorld(kBowlMiddle);
    frames(1.5f - 2 * kFrame);
    EXPECT_FALSE(cracking->activeSelf());
    step();  // 1.5 s: the egg is gone, its animation plays
    EXPECT_FALSE(egg->activeSelf());
    EXPECT_TRUE(cracking->activeSelf());
    EXPECT_EQ(heard("egg_crack"), cracks + 1);
    EXPECT_FALSE(findAny("LayerEgg")->activeSelf());
    ASSERT_TRUE(runUntil([&] { return button(7)->interactable; }, 2));
    // time() stands on both sides and cancels out: what is tested is that the animation was within
    // two frames of 1.0 s when the next button was unlocked.
    EXPECT_NEAR(time() - cracking->getComponent<eng::Animator>()->stateTime(), time() - 1.0f, 2 * kFrame);
    EXPECT_TRUE(findAny("LayerEgg")->activeSelf());
    EXPECT_FALSE(cracking->activeSelf());
    EXPECT_EQ(heard("egg_crack"), cracks + 1);  // once
}

// Each ingredient's sounds, by the item's exact name, and where it is drawn once its action is over.
TEST_F(KitchenTest, SoundTableAndDrawLayersOfEachIngredient) {
    struct Case {
        const char* name;
        const char* loop;  // looped while it acts, or ""
        const char* layer;
    };
    const Case cases[] = {{"water jug", "water_pour", "Default"},    {"flour", "flour_pour", "Default"},
                          {"sugar", "sugar_pour", "Default"},        {"olive bottle ", "oil_pour", "Default"},
                          {"Salt", "salt_shake", "DragLayer"},       {"yeast", "yeast_pour", "Default"},
                          {"egg ", "", "DragLayer"}};
    for (int i = 0; i < 7; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        ASSERT_EQ(item(i)->name(), c.name);
        callIn(i);
        engine().audio().clearHistory();
        dropInBowl(item(i));
        EXPECT_EQ(item(i)->getComponent<eng::SpriteRenderer>()->sortingLayer, "DragLayer");
        releaseWorld(kBowlMiddle);
        ASSERT_TRUE(runUntil([&] { return button(i + 1)->interactable; }, 8));
        std::vector<std::string> loops, shots;
        for (auto& p : plays())
            if (p.clip != "buttonClick") (p.loop ? loops : shots).push_back(p.clip);
        EXPECT_EQ(loops, std::string(c.loop).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.loop});
        EXPECT_EQ(shots, i == 6 ? std::vector<std::string>{"egg_crack"} : std::vector<std::string>{});
        EXPECT_EQ(item(i)->getComponent<eng::SpriteRenderer>()->sortingLayer, c.layer);
        EXPECT_FALSE(get<eng::AudioSource>("SoundManager/LoopSource")->isPlaying());
    }
}

// ---------------------------------------------------------------- the bowl zone

// The drop zone is the bowl as it is drawn: just inside its rim counts, just
// outside does not (the borders are outside), and the old zone's narrower
// edges are inside it now.
TEST_F(KitchenTest, TheBowlZoneIsTheBowlAsDrawn) {
    eng::Bounds drawn;
    for (const char* part : {"Bowl/BowlBack", "Bowl/BowlFront"}) {
        eng::Bounds b = get<eng::SpriteRenderer>(part)->bounds();
        drawn.encapsulate(b.min);
        drawn.encapsulate(b.max);
    }
    const float mid = (drawn.min.y + drawn.max.y) / 2, d = 0.03f;
    struct Case {
        float x, y;
        bool in;
    };
    const Case cases[] = {{drawn.min.x + d, mid, true},  {drawn.max.x - d, mid, true},  {0, drawn.max.y - d, true},
                          {0, drawn.min.y + d, true},    {drawn.min.x - d, mid, false}, {drawn.max.x + d, mid, false},
                          {0, drawn.max.y + d, false},   {drawn.min.x, mid, false},     {-1.85f, -1, true},
                          {1.38f, -1, true}};
    for (const Case& c : cases) EXPECT_EQ(CookingDrag::inBowlZone(*find("Bowl"), {c.x, c.y, 0}), c.in) << c.x << ", " << c.y;
}

// Two fingers on the table: the item goes with the finger that took it, and a
// thumb resting on the bare table does not keep another finger from taking it.
TEST_F(KitchenTest, AnItemGoesWithTheFingerThatTookIt) {
    using K = eng::InputEvent::Kind;
    const Vec3 bare{2.6f, 2.2f, 0}, away{-2.5f, -1.0f, 0}, elsewhere{2.0f, -2.0f, 0};
    struct Case {
        const char* what;
        int64_t taker, other;
        bool otherFirst;  // the other finger rests on the table before the item is taken
    } cases[] = {
        {"a second finger down and moving while the first drags", 0, 1, false},
        {"a thumb resting on the bare table, another finger drags", 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load("3.Cooking");
        run(1.0f);
        callIn(0);
        eng::SceneObject* water = item(0);
        const Vec3 at = water->transform.position();
        auto send = [&](K kind, Vec3 w, int64_t finger) {
            platform().push({kind, screenOf(w), finger});
            step();
        };
        if (c.otherFirst) send(K::PointerDown, bare, c.other);
        send(K::PointerDown, at, c.taker);
        if (!c.otherFirst) send(K::PointerDown, bare, c.other);
        for (float t : {0.25f, 0.5f, 0.75f, 1.f}) {
            send(K::PointerMove, at + (away - at) * t, c.taker);
            send(K::PointerMove, bare + (elsewhere - bare) * t, c.other);
        }
        EXPECT_NEAR(water->transform.position().x, away.x, 0.05f);
        EXPECT_NEAR(water->transform.position().y, away.y, 0.05f);
        send(K::PointerUp, elsewhere, c.other);
        send(K::PointerUp, away, c.taker);
    }
}

TEST_F(KitchenTest, AnItemLetGoOutsideTheBowlFliesBackAndBobsAgain) {
    callIn(0);
    eng::SceneObject* water = item(0);
    Vec3 start = water->transform.position();
    dragWorld(start, {-2.5f, -1.0f, 0}, 0.3f);  // left of the bowl
    EXPECT_NE(water->getComponent<CookingDrag>(), nullptr);
    EXPECT_FALSE(water->getComponent<eng::BoxCollider>()->enabled());
    EXPECT_FLOAT_EQ(alphaOf("Indicator"), 0);
    float distance = eng::distance(water->transform.position(), start);
    frames(distance / 5 + 2 * kFrame);
    EXPECT_TRUE(water->getComponent<eng::BoxCollider>()->enabled());
    EXPECT_EQ(water->getComponent<eng::SpriteRenderer>()->sortingLayer, "Default");
    EXPECT_EQ(eng::tweens().pausedCount(*water), 0);
    EXPECT_EQ(eng::tweens().count(*water), 1);  // the bobbing
}

// ---------------------------------------------------------------- not yet

// An item sliding in, gliding back after a miss or a stroke, or settling into
// the bowl cannot be taken: it looks it, and a press on it only knocks. It
// ends where it was going, upright, in full colour, and can be taken there.
TEST_F(KitchenTest, AnItemThatCannotBeTakenYetLooksItAndAPressOnlyKnocks) {
    eng::SceneObject* water = item(DoughKitchen::Water);
    eng::SceneObject* mixer = item(DoughKitchen::Mixer);
    Vec3 waterWaits;
    struct Case {
        const char* when;
        std::function<void()> reach;  // to the moment, the item on its way
        eng::SceneObject* item;
        Vec3 grip;
        std::function<Vec3()> endsAt;
        bool xOnly;  // it bobs up and down from where it lands
        std::function<bool()> takeable;
    };
    const Case cases[] = {
        {"the water slides in",
         [&] {
             tapUi("IngredientGrid/IngredientButton0/Slot");
             step(8);
         },
         water, {}, [] { return Vec3{DoughKitchen::kCallInX, 0, 0}; }, true,
         [&] { return water->getComponent<CookingDrag>() != nullptr; }},
        {"the water glides back from a miss",
         [&] {
             waterWaits = water->transform.position();
             dragWorld(waterWaits, {-2.5f, -1.0f, 0}, 0.3f);  // left of the bowl
             step(2);
         },
         water, {}, [&] { return waterWaits; }, false,
         [&] { return !water->getComponent<CookingDrag>()->returning(); }},
        {"the mixer settles into the bowl",
         [&] {
             playIngredients(DoughKitchen::Mixer);
             callIn(DoughKitchen::Mixer);
             dropInBowl(mixer, kMixerGrip);
             releaseWorld(kBowlMiddle + kMixerGrip);
             step(10);
         },
         mixer, kMixerGrip, [] { return Vec3{0.13f, -0.75f, 0}; }, false,
         [&] { return mixer->getComponent<MixerDrag>() != nullptr; }},
        {"the mixer glides back to its place after a stroke",
         [&] {
             Vec3 at = mixer->transform.position() + kMixerGrip;
             pressWorld(at);
             for (int i = 0; i < 20; ++i) moveWorld(at + Vec3{0.5f, 0.2f, 0});
             releaseWorld(at + Vec3{0.5f, 0.2f, 0});
             step(2);
         },
         mixer, kMixerGrip, [] { return Vec3{0.13f, -0.75f, 0}; }, false,
         [&] { return !mixer->getComponent<MixerDrag>()->tapped(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        c.reach();
        shot(std::string("not_yet_") + c.item->name());
        ASSERT_FALSE(c.takeable());
        pressTooEarly(*c.item, c.item->transform.position() + c.grip);
        ASSERT_TRUE(runUntil(c.takeable, 3));
        Vec3 end = c.endsAt();
        EXPECT_NEAR(c.item->transform.position().x, end.x, 1e-4);
        if (!c.xOnly) {
            EXPECT_NEAR(c.item->transform.position().y, end.y, 1e-4);
        }
        EXPECT_TRUE(looksTakeable(*c.item));
        run(NotYetShake::kTime);
        EXPECT_FLOAT_EQ(c.item->transform.localEulerAngles.z, 0.f);
    }
}

// ---------------------------------------------------------------- the mixer

class MixerTest : public KitchenTest {
protected:
    void SetUp() override {
        KitchenTest::SetUp();
        reachMixer();
    }
    eng::SceneObject* mixer() { return item(7); }
    MixerDrag* drag() { return mixer()->getComponent<MixerDrag>(); }
    Vec3 handle() { return mixer()->transform.position() + grip; }
    const Vec3 grip = kMixerGrip;
};

TEST_F(MixerTest, HoldingFillsTheLayersAndTheMixerStaysInItsArea) {
    EXPECT_FLOAT_EQ(alphaOf("MixingIndicator"), 1);
    EXPECT_EQ(mixer()->find("Body")->getComponent<eng::SpriteRenderer>()->sortingLayer, "Default");
    Vec3 at = handle();
    pressWorld(at);
    EXPECT_TRUE(drag()->tapped());
    EXPECT_FLOAT_EQ(alphaOf("MixingIndicator"), 0);
    EXPECT_TRUE(get<eng::Animator>("MixtureLayer")->enabled());
    EXPECT_EQ(clipsPlayed().back(), "Mixing");
    const Vec3 pulls[] = {{-6, 3, 0}, {6, -3, 0}, {-6, -3, 0}, {6, 3, 0}};
    for (Vec3 to : pulls) {
        for (int i = 0; i < 15; ++i) moveWorld(at + to);
        Vec3 p = mixer()->transform.position();
        EXPECT_GE(p.x, MixerDrag::kMinX);
        EXPECT_LE(p.x, MixerDrag::kMaxX);
        EXPECT_GE(p.y, MixerDrag::kMinY);
        EXPECT_LE(p.y, MixerDrag::kMaxY);
    }
    // 60 drag steps: 0.3 per second of holding, moved or not.
    EXPECT_NEAR(alphaOf("MixtureLayer"), 0.3f, 0.3f * kFrame + 1e-4);
    // The ring beside the bowl fills with the two layers, half each.
    ASSERT_TRUE(find("Canvas/MixRing"));
    EXPECT_NEAR(get<eng::Image>("Canvas/MixRing/Fill")->fillAmount, alphaOf("MixtureLayer") / 2, 1e-4);
    releaseWorld(at);
    EXPECT_TRUE(find("Canvas/MixRing")) << "the progress stays in view";
    EXPECT_FALSE(get<eng::Animator>("MixtureLayer")->enabled());
    EXPECT_FLOAT_EQ(alphaOf("MixingIndicator"), 1);
    EXPECT_FALSE(get<eng::AudioSource>("SoundManager/LoopSource")->isPlaying());
}

TEST_F(MixerTest, ProgressIsKeptAndPressesOnTheWayBackAreIgnored) {
    Vec3 at = handle();
    pressWorld(at);
    // Sixty moves are one second of holding, which fills 0.3 of the layer.
    for (int i = 0; i < 60; ++i) moveWorld(at + Vec3{-2, 0.3f, 0});
    releaseWorld(at);
    float kept = alphaOf("MixtureLayer");
    EXPECT_NEAR(kept, 0.3f, 0.01f);
    EXPECT_TRUE(drag()->tapped());  // still on its way back
    Vec3 now = mixer()->transform.position() + grip;
    pressWorld(now);                 // ignored
    moveWorld(now);
    EXPECT_FLOAT_EQ(alphaOf("MixtureLayer"), kept);
    releaseWorld(now);
    // A new press counts only when the mixer is home again, and tapped() turning false tells so.
    ASSERT_TRUE(runUntil([&] { return !drag()->tapped(); }, 1));
    pressWorld(handle());
    // Another second without moving the pointer sideways. It adds the same 0.3 to what was kept,
    // so the layer ends near 0.6.
    for (int i = 0; i < 60; ++i) moveWorld(handle());
    releaseWorld(handle());
    EXPECT_NEAR(alphaOf("MixtureLayer"), kept + 0.3f, 0.01f);
}

// Let go before the mixing is done, the mixer goes back to where it sat in the
// bowl and stays there (its bob from the call-in ended with the drop), and the
// next press takes it from there without a jump.
TEST_F(MixerTest, LetGoEarlyItRestsInTheBowlReadyForTheNextStroke) {
    Vec3 inBowl = mixer()->transform.position();
    Vec3 at = handle();
    pressWorld(at);
    for (int i = 0; i < 30; ++i) moveWorld(at + Vec3{0.4f, 0.2f, 0});
    releaseWorld(at + Vec3{0.4f, 0.2f, 0});
    ASSERT_TRUE(runUntil([&] { return !drag()->tapped(); }, 2));
    // Two seconds checked frame by frame, because a bobbing mixer could happen to be at its
    // resting place at a single later look.
    for (int i = 0; i < 120; ++i) {
        step();
        ASSERT_NEAR(eng::distance(mixer()->transform.position(), inBowl), 0, 1e-3) << "frame " << i;
    }
    pressWorld(handle());
    moveWorld(handle());
    EXPECT_NEAR(eng::distance(mixer()->transform.position(), inBowl), 0, 1e-3);
    releaseWorld(handle());
}

TEST_F(MixerTest, BothLayersFullFinishWhileHeld) {
    pressWorld(handle());
    int steps = 0;
    // The limit of 480 steps, or 8 s, ends the loop if the mixing never finishes; about 400 are
    // needed.
    while (drag() && steps < 60 * 8) {
        moveWorld(handle());
        ++steps;
    }
    ASSERT_EQ(drag(), nullptr);
    // Two layers at 0.3 per second take 6.67 s. The five frames of tolerance cover the extra steps
    // at the end of each layer.
    EXPECT_NEAR(steps * kFrame, 2 / 0.3f, 5 * kFrame);  // 3.33 s a layer, done on the step after
    EXPECT_GE(alphaOf("MixtureLayer"), 1);
    EXPECT_GE(alphaOf("FinalLayer"), 1);
    EXPECT_TRUE(get<eng::Animator>("MixtureLayer")->enabled());
    EXPECT_FLOAT_EQ(alphaOf("MixingIndicator"), 0);
    float x = mixer()->transform.position().x;
    frames(0.5f);
    // The mixer leaves in two moves of half a second, first straight up and then out to the left,
    // so x must not have changed yet.
    EXPECT_NEAR(mixer()->transform.position().y, 1.04f, 1e-4);
    EXPECT_NEAR(mixer()->transform.position().x, x, 1e-4);  // not sent back to where it was grabbed
    frames(0.5f);
    EXPECT_NEAR(mixer()->transform.position().x, -8.62f, 1e-4);
    releaseWorld(handle());
    EXPECT_TRUE(get<eng::Animator>("Bowl")->enabled());
    ASSERT_TRUE(runUntil([&] { return button(8)->interactable; }, 3));
    EXPECT_TRUE(find("Dough"));
}

// ---------------------------------------------------------------- rolling, the shape, the cut

class DoughTest : public KitchenTest {
protected:
    void SetUp() override {
        KitchenTest::SetUp();
        reachRolling();
    }
    // Everything before the rolling pin played; the pin called in.
    void reachRolling() {
        reachMixer();
        mixThrough();
        callIn(DoughKitchen::Roller);
        roller = item(DoughKitchen::Roller);
    }
    // Holds the pin on the dough (still, or rolling it to and fro) for `seconds` or until rolled.
    float rollFor(float seconds, bool moving) {
        Vec3 at = roller->transform.position();
        pressWorld(at);
        moveWorld(kDough);
        float t0 = time();
        for (int i = 0; i < int(seconds * 60) && roller->getComponent<CookingDrag>(); ++i)
            moveWorld(kDough + Vec3{moving ? 0.5f * std::sin(float(i) / 8) : 0, 0, 0});
        float held = time() - t0;
        releaseWorld(kDough);
        return held;
    }
    eng::SceneObject* roller = nullptr;
};

// The pin's press puts the ingredients away; the pin is never dropped, even
// over the bowl: its work is its contact with the dough.
TEST_F(DoughTest, TheRollingPinNeverDropsAndItsPressPutsTheGridAway) {
    EXPECT_FALSE(find("IngredientGrid"));
    Vec3 at = roller->transform.position();
    pressWorld(at);
    moveWorld(at + Vec3{0.5f, -0.5f, 0});
    moveWorld(kBowlMiddle);
    EXPECT_NE(roller->getComponent<CookingDrag>(), nullptr);
    releaseWorld(kBowlMiddle);
    ASSERT_TRUE(runUntil([&] { return !roller->getComponent<CookingDrag>()->returning(); }, 3));
    EXPECT_NEAR(roller->transform.position().x, at.x, 1e-3) << "back where it waited";
    EXPECT_FALSE(find("ShapeGrid"));
}

TEST_F(DoughTest, RolledAfterAboutNineSecondsOfContactStillOrMoving) {
    for (bool moving : {false, true}) {
        SCOPED_TRACE(moving ? "moving" : "still");
        if (moving) {
            EXPECT_LT(runState().dough.value, 0.1f);
            load("3.Cooking");  // a new visit rolls afresh
            run(1.0f);
            reachRolling();
            EXPECT_FLOAT_EQ(runState().dough.value, 10);
        }
        size_t lines = eng::Log::get().lines().size();
        float held = rollFor(12, moving);
        EXPECT_NEAR(held, 2 * std::log(100.f), 0.1f);
        EXPECT_TRUE(logged("Done"));
        EXPECT_LE(eng::Log::get().lines().size(), lines + 2) << "the rolling says it is done, not how far at every physics step";
        EXPECT_EQ(get<eng::SpriteRenderer>("Dough")->sprite->name, "kitchen/dough_rolled");
        EXPECT_FALSE(get<eng::BoxCollider>("Dough")->enabled());
        EXPECT_EQ(roller->getComponent<eng::BoxCollider>(), nullptr);
        frames(0.6f);
        EXPECT_NEAR(roller->transform.position().x, 10, 1e-4);
        EXPECT_TRUE(find("ShapeGrid"));
        eng::Log::get().clear();
    }
}

// The step that first takes the value below 0.1 only decays it; the next one is done.
TEST_F(DoughTest, TheTestComesBeforeTheDecay) {
    // The value after each physics step of contact (at most one a frame), and
    // whether the dough was still unrolled when it first went below 0.1.
    std::vector<float> values{runState().dough.value};
    bool unrolledJustBelow = false;
    pressWorld(roller->transform.position());
    moveWorld(kDough);
    for (int i = 0; i < 12 * 60 && roller->getComponent<CookingDrag>(); ++i) {
        moveWorld(kDough);
        if (runState().dough.value == values.back()) continue;
        values.push_back(runState().dough.value);
        if (values.back() < 0.1f && values[values.size() - 2] >= 0.1f)
            unrolledJustBelow = roller->getComponent<CookingDrag>() != nullptr;
    }
    releaseWorld(kDough);
    ASSERT_TRUE(logged("Done"));
    EXPECT_FLOAT_EQ(values.front(), 10);
    EXPECT_LT(values.back(), 0.1f);
    EXPECT_TRUE(unrolledJustBelow) << "the step that takes it below 0.1 only decays it; the next one finds it done";
    // 1% off per step (0.5 x 0.02 s): 10 x 0.99^459 is the first value below 0.1.
    EXPECT_EQ(values.size(), 459u + 1);
}

TEST_F(DoughTest, ProgressAddsUpOverStrokesAndTheSquashStopsWhereItIs) {
    rollFor(5, true);
    float left = runState().dough.value;
    EXPECT_NEAR(left, 10 * std::exp(-0.5f * 5), 0.5f);
    EXPECT_EQ(eng::tweens().count(*find("Dough")), 0);  // the squash ended without finishing
    ASSERT_TRUE(runUntil([&] { return !roller->getComponent<CookingDrag>()->returning(); }, 2));
    float held = rollFor(12, false);
    EXPECT_NEAR(held, 2 * std::log(left / 0.1f), 0.1f);
}

TEST_F(DoughTest, TheShapeIsWrittenAtOnceAndTheCutRunsToItsTimes) {
    rollFor(12, false);
    ASSERT_TRUE(runUntil([&] { return find("ShapeGrid") != nullptr; }, 1));
    runState().game.GeneratedOrder = 1;
    tapUi("ShapeGrid/ShapeButton2");
    EXPECT_EQ(runState().game.GeneratedOrder, 2);
    EXPECT_FALSE(find("ShapeGrid"));
    eng::SceneObject* mould = cook().selectedShapes[2].get();
    ASSERT_TRUE(runUntil([&] { return mould->getComponent<CookingDrag>() != nullptr; }, 1));
    EXPECT_NEAR(mould->transform.position().x, DoughKitchen::kMouldX, 1e-4);
    EXPECT_EQ(eng::tweens().count(*mould), 0);  // no bobbing
    Vec3 at = mould->transform.position();
    pressWorld(at);
    EXPECT_FLOAT_EQ(get<eng::SpriteRenderer>("Indicator/MouldHint")->color.a, 1);
    moveWorld(kBowlMiddle);  // dropped: t = 0
    EXPECT_FLOAT_EQ(get<eng::SpriteRenderer>("Indicator/MouldHint")->color.a, 0);
    auto* dough = get<eng::SpriteRenderer>("Dough");
    engine().audio().clearHistory();
    frames(1.5f - kFrame);
    EXPECT_EQ(dough->sprite->name, "kitchen/dough_rolled");
    std::vector<std::string> heard = clipsPlayed();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "cut_press"), 1) << "the press into the dough is heard";
    step();  // 1.5 s: the lift begins and the dough takes the shape
    EXPECT_EQ(dough->sprite->name, "kitchen/dough_shape_2");
    frames(1.0f - kFrame);
    EXPECT_FALSE(find("NextBtn"));
    step();  // 2.5 s
    EXPECT_TRUE(find("NextBtn"));
    releaseWorld(kBowlMiddle);
    tapUi("NextBtn");
    EXPECT_EQ(get<eng::Animator>("Splash")->currentState(), "Closing");
    run(1.2f);
    EXPECT_EQ(runState().loading.level, 3);
    EXPECT_EQ(lastLoaded(), "LoadingScene");
}

// The mould sliding in cannot be taken yet either: it looks it and a press on
// it only knocks; it comes to its place and can be taken there.
TEST_F(DoughTest, TheMouldSlidingInLooksItAndAPressOnlyKnocks) {
    rollFor(12, false);
    ASSERT_TRUE(runUntil([&] { return find("ShapeGrid") != nullptr; }, 1));
    tapUi("ShapeGrid/ShapeButton3");
    eng::SceneObject* mould = cook().selectedShapes[3].get();
    step(8);
    ASSERT_EQ(mould->getComponent<CookingDrag>(), nullptr);
    pressTooEarly(*mould, mould->transform.position());
    ASSERT_TRUE(runUntil([&] { return mould->getComponent<CookingDrag>() != nullptr; }, 1));
    EXPECT_NEAR(mould->transform.position().x, DoughKitchen::kMouldX, 1e-4);
    EXPECT_TRUE(looksTakeable(*mould));
}

// Left alone, the hand shows the next action once the player has waited: the
// ordered shape among the shapes, the mould waiting to be dragged, then next.
TEST_F(DoughTest, LeftAloneTheHandShowsTheShapeTheMouldAndNext) {
    auto* hint = first<WaitHint>();
    ASSERT_NE(hint, nullptr);
    // Where the hand's fingertip points, on the screen, give or take its tap.
    auto pointsAt = [&](const std::string& ui) {
        eng::UiRect r;
        if (!engine().uiLayout().rectOf(*find(ui), platform().width(), platform().height(), r)) return false;
        float k = get<eng::Canvas>("WaitHint")->referenceHeight / float(platform().height());
        Vec3 lp = hint->hand->transform.localPosition;
        float x = lp.x / k + float(platform().width()) / 2, y = float(platform().height()) / 2 - lp.y / k;
        float tap = hint->travel / k;
        return x > r.box.x && x < r.box.x + r.box.w && y > r.box.y - tap && y < r.box.y + r.box.h + tap;
    };
    runState().game.OrderNumber = 2;
    rollFor(12, false);
    ASSERT_TRUE(runUntil([&] { return find("ShapeGrid") != nullptr; }, 1));
    run(2.5f);
    EXPECT_FALSE(hint->showing()) << "not before the wait";
    run(0.8f);
    ASSERT_TRUE(hint->showing());
    EXPECT_TRUE(pointsAt("ShapeGrid/ShapeButton2")) << "the ordered shape";
    shot("hand_shape");
    EXPECT_FALSE(pointsAt("ShapeGrid/ShapeButton0"));

    tapUi("ShapeGrid/ShapeButton2");
    eng::SceneObject* mould = cook().selectedShapes[2].get();
    ASSERT_TRUE(runUntil([&] { return mould->getComponent<CookingDrag>() != nullptr; }, 1));
    EXPECT_FALSE(hint->showing());
    run(3.3f);
    ASSERT_TRUE(hint->showing());
    EXPECT_EQ(hint->target(), mould);
    shot("hand_mould");

    Vec3 at = mould->transform.position();
    pressWorld(at);
    moveWorld(kBowlMiddle);
    releaseWorld(kBowlMiddle);
    ASSERT_TRUE(runUntil([&] { return find("NextBtn") != nullptr; }, 4));
    run(3.3f);
    ASSERT_TRUE(hint->showing());
    EXPECT_TRUE(pointsAt("NextBtn"));
    shot("hand_next");
}

}  // namespace
}  // namespace pizza::test
