// The oven stage through its real scene, with a dressed pizza carried in the
// way the topping stage leaves it: the tray's ride, the button's press test,
// the bar's marks, the cooked and burnt reactions, next and replay.
#include <cmath>

#include "OvenFixture.h"
#include "Shared.h"
#include "anim/Animation.h"
#include "physics/Physics.h"
#include "stages/PaintRevealMask.h"
#include "stages/Oven.h"
#include "tween/Tween.h"

namespace {

using eng::Vec3;
using pizza::GameManager;
using pizza::Oven;
using namespace pizza::test;

class OvenTest : public CarriedPizzaScene {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        pizza::runState().game.GeneratedOrder = 2;
        handOnDressedPizza();
        oven = first<Oven>();
        ASSERT_NE(oven, nullptr);
    }

    eng::SceneObject* pizza() const { return oven->holderChild.get(); }
    eng::SceneObject* base() const { return pizza()->child(2); }
    eng::BoxCollider* buttonCollider() const { return get<eng::BoxCollider>("OvenButton"); }
    void pressButton() { tapWorld(findAny("OvenButton")->transform.position()); }
    int heard(const char* clip) const {
        int n = 0;
        for (auto& c : clipsPlayed()) n += c == clip;
        return n;
    }
    int clicks() const { return heard("buttonClick"); }
    int knocks() const { return heard("not_yet"); }
    // The tray is in, out again, and the button pulses.
    void waitReady() { ASSERT_TRUE(runUntil([&] { return buttonCollider()->enabled(); }, 6)); }
    // Starts the oven and returns the time it started.
    float start() {
        waitReady();
        float t = time();
        pressButton();
        EXPECT_TRUE(oven->startedCooking());
        return t;
    }
    bool shown(const char* name) const { return find(name) != nullptr; }
    // Every shown topping has the look `look` picks from its Ingredients; hidden ones kept their own.
    void expectLooks(eng::SpriteRef pizza::Ingredients::*look) const {
        int shownOnes = 0;
        for (eng::SceneObject* t : toppingsOf(base())) {
            auto* i = t->getComponent<pizza::Ingredients>();
            if (t->activeSelf()) {
                ++shownOnes;
                EXPECT_EQ(spriteName(t), (i->*look)->name) << t->name();
            } else {
                EXPECT_EQ(spriteName(t), "topping/tomato") << "a hidden topping";
            }
        }
        EXPECT_EQ(shownOnes, 3);
    }
    static bool revealed(eng::SceneObject* layer) {
        auto* m = layer->getComponent<pizza::PaintRevealMask>();
        return m && m->pixels() == m->clearPixels();
    }

    Oven* oven = nullptr;
};

TEST_F(OvenTest, TrayCarriesTheCopyInWhilePressesDoNothing) {
    // The carried pizza waits out of view; its copy rides in from below.
    EXPECT_NEAR(carrier->transform.position().x, -13.02f, 1e-4f);
    EXPECT_NEAR(carrier->transform.position().y, -2.72f, 1e-4f);
    eng::SceneObject* tray = oven->holder.get();
    ASSERT_NE(tray, carrier.get());
    EXPECT_EQ(tray->child(0), pizza());
    eng::SceneObject* pan = tray->find("Tray");
    ASSERT_NE(pan, nullptr);
    EXPECT_EQ(spriteName(pan), "oven/tray");
    EXPECT_NEAR(pan->transform.position().x, base()->transform.position().x, 1e-4f);  // right under the base
    // The copy's sauce and cheese are shown whole; the carried ones are as they were painted.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(revealed(base()->child(i)));
        EXPECT_FALSE(revealed(carrier->child(0)->child(2)->child(i)));
    }
    float t0 = time();

    struct Moment {
        float at;
        float trayY;
    } moments[] = {{0.9f, -6.29f}, {2.05f, -4.29f}, {4.0f, -6.29f}};
    for (auto m : moments) {
        // A press at every step of the ride: nothing starts, nothing sounds.
        while (time() - t0 < m.at) pressButton();
        EXPECT_NEAR(tray->transform.position().y, m.trayY, 0.06f) << "at " << m.at;
        EXPECT_FALSE(oven->startedCooking());
        if (m.at < 3.5f) {
            EXPECT_EQ(get<eng::SpriteRenderer>("OvenButton")->color, Oven::kSpentButton) << "it looks locked while the tray rides";
        }
    }
    EXPECT_EQ(clicks(), 0);
    EXPECT_GT(knocks(), 0) << "each press got the \"not yet\"";
    // The pizza went into the oven at half size and stays there on its own.
    EXPECT_EQ(pizza()->parent(), nullptr);
    EXPECT_NEAR(pizza()->transform.localScale.x, 0.5f, 1e-4f);
    EXPECT_NEAR(pizza()->transform.position().y, -4.29f + 1.9f, 1e-3f);
    run(0.2f);
    EXPECT_TRUE(buttonCollider()->enabled());
    EXPECT_GT(engine().tweens().count(*findAny("OvenButton")), 0);  // it pulses
    EXPECT_FLOAT_EQ(get<eng::SpriteRenderer>("OvenButton")->color.a, 1);
}

TEST_F(OvenTest, PulseRestartsFromTheButtonsOwnColour) {
    waitReady();
    auto* sr = get<eng::SpriteRenderer>("OvenButton");
    float lowest = 1, rise = 0, last = sr->color.r;
    for (int i = 0; i < 150; ++i) {  // two and a half pulses
        step();
        lowest = std::min(lowest, sr->color.r);
        rise = std::max(rise, sr->color.r - last);
        last = sr->color.r;
    }
    EXPECT_GE(lowest, 0.5f - 1e-4f);  // down to grey, never below
    EXPECT_GT(rise, 0.4f);            // each pulse starts again from white
}

// The button pulses only while a press on it takes: never while the tray rides,
// nor while it bakes before the cooked mark, nor once it burnt; then it stands
// still and dimmed. Through a
// whole bake, left in until it burns.
TEST_F(OvenTest, TheButtonPulsesOnlyWhileAPressTakes) {
    auto* sr = get<eng::SpriteRenderer>("OvenButton");
    eng::SceneObject* button = findAny("OvenButton");
    int litFrames = 0, calmFrames = 0;
    auto watch = [&](float seconds, const char* phase) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            step();
            bool takes = buttonCollider()->enabled();
            bool pulsing = engine().tweens().count(*button) > 0;
            EXPECT_EQ(pulsing, takes) << phase << " at " << time();
            if (!takes) {
                EXPECT_EQ(sr->color, Oven::kSpentButton) << "dimmed while a press would not take: " << phase << " at " << time();
                ++calmFrames;
            } else {
                ++litFrames;
            }
        }
    };
    watch(4.2f, "the tray's ride");
    ASSERT_TRUE(buttonCollider()->enabled());
    pressButton();
    ASSERT_TRUE(oven->startedCooking());
    watch(5.5f, "baking before the cooked mark");
    ASSERT_TRUE(runUntil([&] { return oven->whenCooked(); }, 2));
    watch(5.5f, "cooked");
    ASSERT_TRUE(runUntil([&] { return oven->whenBurned(); }, 2));
    watch(2, "burnt");
    EXPECT_GT(calmFrames, 500);
    EXPECT_GT(litFrames, 300);
}

TEST_F(OvenTest, BarMarksFromWidthZero) {
    float t0 = start();
    pressButton();  // right after starting: ignored until the cooked mark
    EXPECT_TRUE(oven->startedCooking());
    ASSERT_TRUE(runUntil([&] { return oven->whenCooked(); }, 8));
    EXPECT_NEAR(time() - t0, 6.5f, 2.5f / 60);
    EXPECT_NEAR(oven->barWidth(), 0.65f, 0.002f);
    EXPECT_FALSE(base()->child(0)->activeSelf());
    EXPECT_FALSE(base()->child(1)->activeSelf());
    expectLooks(&pizza::Ingredients::CookedImage);
    EXPECT_EQ(spriteName(base()), "topping/base_2_cooked");
    EXPECT_TRUE(oven->Steam->isPlaying());
    EXPECT_TRUE(buttonCollider()->enabled());

    ASSERT_TRUE(runUntil([&] { return oven->whenBurned(); }, 8));
    EXPECT_NEAR(time() - t0, 12.5f, 2.5f / 60);
    float burntAt = time();
    expectLooks(&pizza::Ingredients::BurnImage);
    EXPECT_EQ(spriteName(base()), "topping/base_2_burnt");
    EXPECT_EQ(get<eng::SpriteRenderer>("BurnLayer")->color.a, 1.f);
    EXPECT_TRUE(shown("ReplayBtn"));
    EXPECT_FALSE(shown("NextBtn"));
    EXPECT_FALSE(buttonCollider()->enabled());
    EXPECT_EQ(get<eng::SpriteRenderer>("OvenButton/Label")->color.a, Oven::kSpentLabelAlpha) << "its \"stop\" is spent";
    EXPECT_EQ(engine().tweens().count(*findAny("OvenLight")), 0);

    // From 1.25 to 1.34 nothing more happens, then the bar stops; the fan goes on.
    auto sounds = clipsPlayed();
    ASSERT_TRUE(runUntil([&] { return !oven->startedCooking(); }, 2));
    EXPECT_NEAR(time() - t0, 13.4f, 2.5f / 60);
    EXPECT_NEAR(oven->barWidth(), 1.34f, 0.002f);
    run(2);
    EXPECT_NEAR(oven->barWidth(), 1.34f, 0.002f);
    EXPECT_EQ(clipsPlayed(), sounds);
    EXPECT_GT(time() - burntAt, 0.8f);
    EXPECT_TRUE(get<eng::Animator>("Fan")->enabled());
    EXPECT_TRUE(oven->Smoke->isPlaying());
    pressButton();
    EXPECT_EQ(clicks(), 1);
}

TEST_F(OvenTest, StopBetweenTheMarksCelebratesAndKeepsTheBar) {
    start();
    ASSERT_TRUE(runUntil([&] { return oven->whenCooked(); }, 8));
    run(1);
    pressButton();
    EXPECT_FALSE(oven->startedCooking());
    float width = oven->barWidth();
    EXPECT_GT(width, 0.65f);
    EXPECT_LT(width, 1.25f);
    EXPECT_TRUE(shown("NextBtn"));
    EXPECT_FALSE(shown("ReplayBtn"));
    EXPECT_EQ(spriteName(findAny("OvenButton/Label")), "oven/label_start");
    // Its "start" does not ask for another bake: button and word are dimmed.
    EXPECT_EQ(get<eng::SpriteRenderer>("OvenButton")->color, Oven::kSpentButton);
    EXPECT_EQ(get<eng::SpriteRenderer>("OvenButton/Label")->color.a, Oven::kSpentLabelAlpha);
    EXPECT_FALSE(get<eng::Animator>("Fan")->enabled());
    EXPECT_FALSE(oven->Steam->isPlaying());
    EXPECT_EQ(get<eng::SpriteRenderer>("OvenLight")->color.a, 1.f);
    bool cheered = false;
    for (auto& c : clipsPlayed()) cheered |= c.rfind("cheer_", 0) == 0;
    EXPECT_TRUE(cheered);

    run(3);  // nothing bakes on, and the button stays off
    EXPECT_EQ(oven->barWidth(), width);
    EXPECT_FALSE(oven->whenBurned());
    pressButton();
    EXPECT_FALSE(oven->startedCooking());
    EXPECT_EQ(clicks(), 2);
}

TEST_F(OvenTest, NextHandsTheBakedPizzaOnAndLetsTheUnbakedOneGo) {
    start();
    ASSERT_TRUE(runUntil([&] { return oven->whenCooked(); }, 8));
    pressButton();
    eng::Handle<eng::SceneObject> baked(pizza()), tray(oven->holder.get());
    tapUi("NextBtn");
    run(1.1f);
    EXPECT_EQ(currentScene(), "6.Baking");
    run(0.2f);
    EXPECT_EQ(currentScene(), "8.Packing");
    ASSERT_TRUE(baked);
    EXPECT_EQ(pizza::runState().game.Holder.get(), baked.get());
    EXPECT_EQ(spriteName(baked->child(2)), "topping/base_2_cooked");
    EXPECT_FALSE(carrier);
    EXPECT_FALSE(tray);
}

TEST_F(OvenTest, ReplayBakesTheUnbakedPizzaAgainAnyNumberOfTimes) {
    size_t live = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        start();
        ASSERT_TRUE(runUntil([&] { return oven->whenBurned(); }, 14));
        size_t before = clipsPlayed().size();
        tapUi("ReplayBtn");
        EXPECT_EQ(clipsPlayed().size(), before);  // no click
        run(1.3f);
        ASSERT_EQ(currentScene(), "6.Baking");
        oven = first<Oven>();
        // A fresh copy of the unbaked pizza: raw toppings, sauce and cheese shown.
        EXPECT_EQ(pizza::runState().game.Holder.get(), carrier.get());
        ASSERT_EQ(toppingsOf(base()).size(), 4u);
        for (eng::SceneObject* t : toppingsOf(base())) {
            std::string look = spriteName(t);
            EXPECT_EQ(look.find("_cooked"), std::string::npos) << look;
            EXPECT_EQ(look.find("_burnt"), std::string::npos) << look;
        }
        EXPECT_EQ(spriteName(base()), "topping/base_2");
        EXPECT_TRUE(revealed(base()->child(0)));
        EXPECT_TRUE(base()->child(0)->activeSelf());
        EXPECT_TRUE(base()->child(1)->activeSelf());
        EXPECT_EQ(oven->barWidth(), 0.f);
        size_t now = eng::ObjectTable::get().liveCount();
        if (round > 0) {
            EXPECT_EQ(now, live);
        }
        live = now;
    }
}

}  // namespace
