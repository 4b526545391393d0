// A first-time player is shown where to press, how, and what for, through the
// real scenes: the lit button pulses and a locked one answers "not yet" without
// changing anything else; each step's hand hint shows at the moment it helps;
// the order ticket shows the ordered shape in every stage from the kitchen on.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "KitchenSteps.h"
#include "Shared.h"
#include "cashier/Cashier.h"
#include "frame/GameManager.h"
#include "frame/HomeBtn.h"
#include "frame/LitButton.h"
#include "frame/OrderTicket.h"
#include "kitchen/CookingDrag.h"
#include "kitchen/MixerDrag.h"
#include "kitchen/DoughKitchen.h"
#include "ui/UiLayout.h"
#include "render/Sprites.h"
#include "stages/CleaningDrag.h"
#include "stages/Cleaning.h"
#include "ui/Ui.h"

namespace pizza::test {
namespace {

using eng::Vec3;

class GuidanceTest : public KitchenSteps {
protected:
    void open(const std::string& scene) {
        load(scene);
        run(1.0f);  // the curtain opens
    }
    // A hint is seen when its hand and its words are (they follow it by the next frame).
    bool hintSeen(const std::string& hint, const std::string& hand, const std::string& caption) {
        step();
        float a = get<eng::SpriteRenderer>(hint)->color.a;
        float h = get<eng::SpriteRenderer>(hint + "/" + hand)->color.a;
        float w = get<eng::Text>("Canvas/" + caption + "/Words")->color.a;
        EXPECT_TRUE(a == h && h == w) << hint << ": the hand and the words follow the hint";
        return a > 0;
    }
    // The caption's middle is on the screen.
    bool onScreen(const std::string& caption) {
        eng::UiRect r;
        if (!engine().uiLayout().rectOf(*findAny("Canvas/" + caption), platform().width(), platform().height(), r)) return false;
        float cx = r.box.x + r.box.w / 2, cy = r.box.y + r.box.h / 2;
        return cx > 0 && cx < float(platform().width()) && cy > 0 && cy < float(platform().height());
    }
    size_t heard(const std::string& clip) {
        size_t n = 0;
        for (auto& c : clipsPlayed()) n += c == clip;
        return n;
    }
    std::string all(const std::vector<eng::SceneObject*>& items) {
        std::string s;
        for (auto* go : items) {
            Vec3 p = go->transform.position();
            s += go->name() + ":" + std::to_string(p.x) + "," + std::to_string(p.y) + (go->activeInTree() ? "+" : "-") + " ";
        }
        return s;
    }
};

// ---------------------------------------------------------------- lit and locked buttons

TEST_F(GuidanceTest, ALockedButtonShakesAndKnocksAndNothingElseHappens) {
    struct Case {
        const char* scene;
        const char* lit;
        const char* locked;
        const char* pressOn;  // the part of the locked button a finger meets
    };
    const Case cases[] = {
        {"3.Cooking", "IngredientGrid/IngredientButton0", "IngredientGrid/IngredientButton3", "IngredientGrid/IngredientButton3/Slot"},
        {"9.Cleaning", "CleaningGrid/SpongeBtn", "CleaningGrid/ClothBtn", "CleaningGrid/ClothBtn/Icon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        open(c.scene);
        auto* lit = get<LitButton>(c.lit);
        auto* locked = get<LitButton>(c.locked);
        ASSERT_TRUE(lit && locked);
        // Only the lit one pulses.
        Vec3 litBase = lit->transform().localScale, lockedBase = locked->transform().localScale;
        float grew = 0;
        for (int i = 0; i < 60; ++i) {
            step();
            grew = std::max(grew, lit->transform().localScale.x / litBase.x - 1);
            EXPECT_FLOAT_EQ(locked->transform().localScale.x, lockedBase.x);
        }
        EXPECT_GT(grew, 0.05f);

        std::vector<eng::SceneObject*> movers;
        if (auto* k = first<DoughKitchen>())
            for (auto& h : k->ItemsToDrag) movers.push_back(h.get());
        if (auto* s = first<Cleaning>()) movers = {s->sponge.get(), s->Cloth.get(), s->Duster.get(), s->CleaningGrid.get()};
        std::string before = all(movers);
        size_t knocks = heard("not_yet"), clicks = heard("buttonClick");

        tapUi(c.pressOn);
        EXPECT_TRUE(locked->shaking());
        EXPECT_FALSE(lit->shaking());
        EXPECT_EQ(heard("not_yet"), knocks + 1);
        EXPECT_EQ(heard("buttonClick"), clicks);
        run(0.1f);
        EXPECT_NE(locked->transform().localEulerAngles.z, 0.f);
        run(LitButton::kShakeTime);
        EXPECT_FALSE(locked->shaking());
        EXPECT_FLOAT_EQ(locked->transform().localEulerAngles.z, 0.f);
        EXPECT_FALSE(get<eng::Button>(c.locked)->interactable);
        EXPECT_EQ(all(movers), before);
        EXPECT_TRUE(get<eng::Button>(c.lit)->interactable) << "the lit button's press is still awaited";
    }
}

// ---------------------------------------------------------------- hand hints, kitchen

TEST_F(GuidanceTest, KitchenHintsShowWhileTheyHelp) {
    open("3.Cooking");
    DoughKitchen& cook = *first<DoughKitchen>();
    EXPECT_FALSE(hintSeen("Indicator", "DropHand", "DropCaption"));

    // "Drag here" over the bowl while an item is held, gone when it is let go.
    callIn(DoughKitchen::Water);
    eng::SceneObject* jug = cook.ItemsToDrag[0].get();
    Vec3 at = jug->transform.position();
    pressWorld(at);
    moveWorld(at + Vec3{0.3f, 0, 0});
    EXPECT_TRUE(hintSeen("Indicator", "DropHand", "DropCaption"));
    EXPECT_TRUE(onScreen("DropCaption"));
    releaseWorld(at + Vec3{0.3f, 0, 0});
    EXPECT_FALSE(hintSeen("Indicator", "DropHand", "DropCaption"));

    // The mixer: "press and hold to stir" as soon as it rests in the bowl.
    open("3.Cooking");
    playIngredients(DoughKitchen::Mixer);
    callIn(DoughKitchen::Mixer);
    eng::SceneObject* mixer = first<DoughKitchen>()->ItemsToDrag[7].get();
    const Vec3 grip{0, 0.5f, 0};
    Vec3 m = mixer->transform.position() + grip;
    pressWorld(m);
    moveWorld(m + Vec3{0.5f, -0.5f, 0});
    moveWorld(Vec3{-0.2f, -1.0f, 0} + grip);
    releaseWorld(Vec3{-0.2f, -1.0f, 0} + grip);
    EXPECT_FALSE(hintSeen("MixingIndicator", "HoldHand", "HoldCaption"));
    ASSERT_TRUE(runUntil([&] { return mixer->getComponent<MixerDrag>() != nullptr; }, 1));
    EXPECT_TRUE(hintSeen("MixingIndicator", "HoldHand", "HoldCaption"));
    EXPECT_TRUE(onScreen("HoldCaption"));
    EXPECT_EQ(get<eng::Text>("Canvas/HoldCaption/Words")->text, "Press and hold to stir");
}

TEST_F(GuidanceTest, TheRollingHintShowsWhileThePinWaitsNotUnderIt) {
    open("3.Cooking");
    DoughKitchen& cook = *first<DoughKitchen>();
    reachMixer();
    mixThrough();
    eng::SceneObject* pin = cook.ItemsToDrag[8].get();
    tapUi("IngredientGrid/IngredientButton8/Slot");
    EXPECT_FALSE(hintSeen("DoughIndicator", "RollHand", "RollCaption"));
    ASSERT_TRUE(runUntil([&] { return pin->getComponent<CookingDrag>() != nullptr; }, 1));
    EXPECT_TRUE(hintSeen("DoughIndicator", "RollHand", "RollCaption"));  // before the pin is on the dough
    EXPECT_TRUE(onScreen("RollCaption"));
    Vec3 at = pin->transform.position();
    pressWorld(at);
    moveWorld(Vec3{-1.62f, -0.98f, 0});
    EXPECT_FALSE(hintSeen("DoughIndicator", "RollHand", "RollCaption"));  // held: the pin is over it
    releaseWorld(Vec3{-1.62f, -0.98f, 0});
    EXPECT_TRUE(hintSeen("DoughIndicator", "RollHand", "RollCaption"));   // let go unrolled: shown again
}

// Pour streams fall behind the bowl's front rim, into the bowl; the dough lies
// inside it, over the mixture and under the rim.
TEST_F(GuidanceTest, StreamsAndDoughAreDrawnInsideTheBowl) {
    open("3.Cooking");
    DoughKitchen& cook = *first<DoughKitchen>();
    auto* front = get<eng::SpriteRenderer>("Bowl/BowlFront");
    auto* mixture = get<eng::SpriteRenderer>("Bowl/BowlContent/FinalLayer");
    auto* dough = get<eng::SpriteRenderer>("Bowl/Dough");
    auto behindRim = [&](eng::SpriteRenderer* sr) {
        return eng::sortingLayerIndex(sr->sortingLayer) == eng::sortingLayerIndex(front->sortingLayer) &&
               sr->sortingOrder < front->sortingOrder && sr->sortingOrder > mixture->sortingOrder;
    };
    EXPECT_TRUE(behindRim(dough));
    callIn(DoughKitchen::Water);
    eng::SceneObject* jug = cook.ItemsToDrag[0].get();
    Vec3 at = jug->transform.position();
    pressWorld(at);
    moveWorld(at + Vec3{0.5f, -0.5f, 0});
    moveWorld({-0.2f, -1.0f, 0});
    releaseWorld({-0.2f, -1.0f, 0});
    auto* stream = get<eng::SpriteRenderer>("water jug/Stream");
    ASSERT_TRUE(runUntil([&] { return stream->color.a > 0; }, 2));  // pouring
    EXPECT_TRUE(behindRim(stream));
}

// ---------------------------------------------------------------- hand hints, cleaning

TEST_F(GuidanceTest, TheRubHintWaitsOverEachToolUntilItIsHeld) {
    open("9.Cleaning");
    EXPECT_FALSE(hintSeen("RubHint", "RubHand", "RubCaption"));
    tapUi("CleaningGrid/SpongeBtn");
    run(0.6f);
    eng::SceneObject* sponge = findAny("Sponge");
    EXPECT_TRUE(hintSeen("RubHint", "RubHand", "RubCaption"));
    EXPECT_TRUE(onScreen("RubCaption"));
    EXPECT_NEAR(findAny("RubHint")->transform.position().x, sponge->transform.position().x, 1e-4);
    Vec3 at = sponge->transform.position();
    pressWorld(at);
    moveWorld(at + Vec3{0.4f, 0, 0});
    EXPECT_FALSE(hintSeen("RubHint", "RubHand", "RubCaption"));
    releaseWorld(at + Vec3{0.4f, 0, 0});
    EXPECT_TRUE(hintSeen("RubHint", "RubHand", "RubCaption"));
    // The pass done: the hint goes with the tool.
    get<eng::SpriteRenderer>("WashLayer")->color = {1, 1, 1, 0.99f};
    run(0.5f);
    pressWorld(at);
    for (int i = 0; i < 60 && get<CleaningDrag>("Sponge"); ++i) moveWorld(at);
    releaseWorld(at);
    EXPECT_EQ(get<CleaningDrag>("Sponge"), nullptr);
    EXPECT_FALSE(hintSeen("RubHint", "RubHand", "RubCaption"));
}

// ---------------------------------------------------------------- the order ticket

// Every stage of the build list from the kitchen on that is built: the ticket
// shows the ordered shape from the first frame; with no order it stays hidden.
TEST_F(GuidanceTest, EveryStageShowsTheOrderTicketAtOnce) {
    const std::vector<std::string>& list = engine().scenes().buildList();
    auto from = std::find(list.begin(), list.end(), "3.Cooking");
    ASSERT_NE(from, list.end());
    int stages = 0;
    for (auto it = from; it != list.end(); ++it) {
        if (*it == "9.Cleaning") continue;  // before any order is taken
        if (!std::filesystem::exists(assetDir() + "/scenes/" + *it + ".json")) continue;
        SCOPED_TRACE(*it);
        ++stages;
        for (int order : {2, 0, -1}) {
            runState().game.OrderNumber = order;
            load(*it);
            auto* ticket = first<OrderTicket>();
            ASSERT_NE(ticket, nullptr) << "the stage has no order ticket";
            eng::SceneObject* paper = ticket->ticket.get();
            ASSERT_NE(paper, nullptr);
            EXPECT_EQ(paper->activeInTree(), order >= 0);
            if (order < 0) continue;
            EXPECT_EQ(ticket->label->text, std::string("Order: ") + OrderTicket::shapeName(order));
            EXPECT_EQ(ticket->shapeImage->sprite, ticket->shapes[size_t(order)]);
            // In the top-left corner, clear of the home button, whole on the screen.
            eng::UiRect r;
            ASSERT_TRUE(engine().uiLayout().rectOf(*paper, platform().width(), platform().height(), r));
            EXPECT_GE(r.box.x, 0);
            EXPECT_GE(r.box.y, 0);
            EXPECT_LT(r.box.x + r.box.w, float(platform().width()) / 2);
            EXPECT_LT(r.box.y + r.box.h, float(platform().height()) / 3);
            for (HomeBtn* home : world().all<HomeBtn>()) {
                eng::UiRect h;
                ASSERT_TRUE(engine().uiLayout().rectOf(home->sceneObject(), platform().width(), platform().height(), h));
                bool apart = r.box.x >= h.box.x + h.box.w || h.box.x >= r.box.x + r.box.w || r.box.y >= h.box.y + h.box.h ||
                             h.box.y >= r.box.y + r.box.h;
                EXPECT_TRUE(apart) << "the ticket covers the home button";
            }
        }
    }
    EXPECT_GE(stages, 1);
}

// A later Play goes straight back to the dough kitchen: the order taken
// before is on its ticket from the kitchen's first frame.
TEST_F(GuidanceTest, ALaterPlayResumesWithTheOrderInView) {
    settings().setInt("PolicyOff", 100);
    settings().setInt("ConsentSet", 1);
    restartProgram();
    runState().game.isPlayedCleaning = true;
    runState().game.OrderNumber = 2;  // taken at the counter, then home
    open("1.MainMenu");
    tapUi("PlayButton");
    ASSERT_TRUE(runUntil([&] { return currentScene() == "3.Cooking"; }, 15));
    auto* ticket = first<OrderTicket>();
    ASSERT_NE(ticket, nullptr);
    EXPECT_TRUE(ticket->ticket->activeInTree());
    EXPECT_EQ(ticket->label->text, "Order: heart");
}

// ---------------------------------------------------------------- contrast

static float luminance(eng::Color c) {
    auto lin = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
static float contrast(eng::Color a, eng::Color b) {
    float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
static std::vector<eng::Color> gradientStops(const std::string& svg) {
    std::vector<eng::Color> out;
    const std::string key = "stop-color=\"#";
    for (size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at + 1)) {
        std::string hex = svg.substr(at + key.size(), 6);
        auto ch = [&](int i) { return float(std::stoi(hex.substr(size_t(i), 2), nullptr, 16)) / 255.f; };
        out.push_back({ch(0), ch(2), ch(4), 1});
    }
    return out;
}

// Every label on a button reaches 3 : 1 on every shade of its button (its
// large bold words), 4.5 : 1 when it is small.
TEST_F(GuidanceTest, ButtonLabelsStandOutFromTheirButtons) {
    int checked = 0;
    for (const std::string& name : engine().scenes().buildList()) {
        if (!std::filesystem::exists(assetDir() + "/scenes/" + name + ".json")) continue;
        load(name);
        world().forEachObject([&](eng::SceneObject& go) {
            auto* text = go.getComponent<eng::Text>();
            if (!text || text->text.empty()) return;
            eng::SceneObject* holder = go.parent();
            auto* im = holder ? holder->getComponent<eng::Image>() : nullptr;
            if (!holder || !holder->getComponent<eng::Button>() || !im || !im->sprite || !im->sprite->svg) return;
            SCOPED_TRACE(name + ": " + holder->name() + " \"" + text->text + "\"");
            // Words on a plate of their own are read against that plate.
            auto* own = go.getComponent<eng::Image>();
            if (own && own->sprite && own->sprite->svg) im = own;
            float need = text->fontSize >= 28 ? 3.f : 4.5f;
            for (eng::Color stop : gradientStops(*im->sprite->svg)) EXPECT_GE(contrast(text->color, stop), need);
            ++checked;
        });
    }
    EXPECT_GT(checked, 10);
}

// The counter's menu board names each shape and the lowest price a customer pays.
TEST_F(GuidanceTest, TheMenuBoardNamesEveryShapeAndItsPrice) {
    load("2.CashierScene");
    for (int shape = 0; shape < 4; ++shape) {
        SCOPED_TRACE(shape);
        auto* name = get<eng::Text>("Canvas/MenuBoard/Name" + std::to_string(shape));
        auto* price = get<eng::Text>("Canvas/MenuBoard/Price" + std::to_string(shape));
        ASSERT_TRUE(name && price);
        std::string lower = name->text;
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(lower, OrderTicket::shapeName(shape));
        EXPECT_EQ(price->text, "from " + std::to_string(Cashier::kLowestPrice) + "$");
    }
}

}  // namespace
}  // namespace pizza::test
