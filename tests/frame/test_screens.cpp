// Every built scene on screens from 4:3 to 21:9, played by the built-in player:
// whatever waits outside the 4:3 view (an item before it is called in, one
// that has left) stays out of view on the widest screen too.
#include "FrameTest.h"
#include "Shared.h"

#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "backend/sdl/SdlRenderer.h"
#include "cashier/CashierDrag.h"
#include "cashier/CharacterController.h"
#include "cashier/Cashier.h"
#include "play/AutoPlayer.h"
#include "render/DrawList.h"
#include "render/DrawSystem.h"
#include "render/Sprites.h"
#include "stages/Packing.h"
#include "scene/Assets.h"
#include "ui/UiPointer.h"

namespace pizza::test {
namespace {

struct Screen {
    const char* name;
    int w, h;
};
const Screen kScreens[] = {{"4:3", 960, 720}, {"16:9", 1280, 720}, {"20:9", 1600, 720}, {"21:9", 1680, 720}};

std::string pathOf(const eng::SceneObject& go) {
    std::string p = go.name();
    for (const eng::SceneObject* g = go.parent(); g; g = g->parent()) p = g->name() + "/" + p;
    return p;
}

class Screens : public FrameTest {
protected:
    // The scenes of the build list that have a file.
    std::vector<std::string> builtScenes() {
        std::vector<std::string> out;
        for (const std::string& s : engine().scenes().buildList())
            if (engine().assets().exists("scenes/" + s + ".json")) out.push_back(s);
        return out;
    }

    // Plays `scene` until it asks for another one (at most `seconds`; with
    // `wholeGame`, on through the scenes that follow), and lists each sprite
    // seen resting outside the 4:3 view while it showed on this screen.
    std::set<std::string> waitingInView(const std::string& scene, float seconds, bool wholeGame = false) {
        AutoPlayerOptions po;
        po.seed = 1;
        AutoPlayer player(engine(), po);
        load(scene);
        struct Seen {
            eng::Vec3 at;
            int still = 0;
        };
        std::map<const eng::SpriteRenderer*, Seen> seen;
        std::set<std::string> found;
        for (int frame = 0; frame < int(seconds * 60); ++frame) {
            step();
            if (!wholeGame && (currentScene() != scene || engine().scenes().loadPending())) break;
            eng::Camera* cam = eng::Camera::main();
            if (!cam) continue;
            float camX = cam->transform().position().x;
            float halfView = cam->viewSize().x / 2, halfSafe = cam->orthographicSize * 4 / 3;
            for (eng::SpriteRenderer* sr : world().all<eng::SpriteRenderer>()) {
                if (!sr->isActiveAndEnabled() || !sr->sprite || sr->color.a < 0.01f || sr->sortingLayer == "Background")
                    continue;
                eng::Vec3 at = sr->transform().position();
                Seen& s = seen[sr];
                s.still = eng::distance(at, s.at) < 1e-4f ? s.still + 1 : 0;
                s.at = at;
                if (s.still < 20 || std::abs(at.x - camX) <= halfSafe) continue;  // moving, or in the 4:3 view
                eng::Bounds b = sr->bounds();
                if (b.max.x > camX - halfView && b.min.x < camX + halfView) {
                    std::ostringstream o;
                    o << currentScene() << ": " << pathOf(sr->sceneObject()) << " at x " << at.x << " (x " << b.min.x << " to " << b.max.x << ")";
                    found.insert(o.str());
                }
            }
            // Objects destroyed this frame may come back at the same address.
            for (auto it = seen.begin(); it != seen.end();) {
                auto& all = world().all<eng::SpriteRenderer>();
                it = std::find(all.begin(), all.end(), it->first) == all.end() ? seen.erase(it) : std::next(it);
            }
        }
        return found;
    }
};

// Each built scene from its start, then the whole game from the menu (the
// stages a scene reaches only later in a round, like the hand-over).
TEST_F(Screens, NothingWaitingOutsideTheViewShowsOnAnyScreen) {
    startAsReturningPlayer();
    std::vector<std::string> scenes = builtScenes();
    ASSERT_GE(scenes.size(), 3u);
    for (const Screen& s : kScreens) {
        for (size_t i = 0; i <= scenes.size(); ++i) {
            bool wholeGame = i == scenes.size();
            const std::string& scene = wholeGame ? scenes.front() : scenes[i];
            SCOPED_TRACE(std::string(s.name) + (wholeGame ? " the whole game" : " " + scene));
            restartProgram();
            platform().resize(s.w, s.h);
            for (const std::string& what : waitingInView(scene, wholeGame ? 400 : 150, wholeGame)) ADD_FAILURE() << what;
        }
    }
}

// ---------------------------------------------------------------- layouts

struct Box {
    float x0, y0, x1, y1;  // screen pixels, y down
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
std::ostream& operator<<(std::ostream& o, const Box& b) {
    return o << "(" << b.x0 << ", " << b.y0 << ") to (" << b.x1 << ", " << b.y1 << ")";
}

class Layouts : public Screens {
protected:
    void startOn(const Screen& s, bool firstRun = false) {
        if (!firstRun) {
            startAsReturningPlayer();
        } else {
            settings().deleteKey("PolicyOff");
            settings().deleteKey("ConsentSet");
            restartProgram();
        }
        platform().resize(s.w, s.h);
        step();
    }
    // Back at the counter with the first customer's pizza: the box once it has
    // landed and can be dragged, or null.
    eng::SceneObject* boxOnTheCounter(const Screen& s) {
        startOn(s);
        GameManager& gm = runState().game;
        gm.afterCooking = true;
        gm.CharacterNumber = 0;
        gm.OrderNumber = gm.GeneratedOrder = 1;
        load("2.CashierScene");
        eng::SceneObject* box = findAny("Box");
        return box && runUntil([&] { return box->getComponent<CashierDrag>() != nullptr; }, 3) ? box : nullptr;
    }
    Box ui(const std::string& path) {
        eng::UiRect r;
        eng::SceneObject* g = find(path);
        EXPECT_TRUE(g && engine().uiLayout().rectOf(*g, platform().width(), platform().height(), r)) << path;
        return {r.box.x, r.box.y, r.box.x + r.box.w, r.box.y + r.box.h};
    }
    Box onScreen(eng::Bounds b) {
        eng::Vec2 a = screenOf(b.min), c = screenOf(b.max);
        return {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
    }
    // A prop painted on a stage's backdrop, by its world box.
    struct Prop {
        const char* name;
        eng::Bounds at;
    };
    using Named = std::vector<std::pair<std::string, Box>>;
    // Each prop whole on this screen and under none of the named UI boxes.
    void expectWholeAndClear(const Screen& s, std::initializer_list<Prop> props, const Named& buttons) {
        for (const Prop& prop : props) {
            Box b = onScreen(prop.at);
            EXPECT_TRUE(b.x0 >= 0 && b.x1 <= float(s.w) && b.y0 >= 0 && b.y1 <= float(s.h)) << prop.name << " " << b << " cut";
            for (const auto& [what, box] : buttons) EXPECT_FALSE(b.overlaps(box)) << prop.name << " " << b << " under the " << what << " " << box;
        }
    }
    // The text as drawn this frame: its box, and the box its lines fill.
    struct Drawn {
        Box box, ink;
    };
    Drawn drawnText(const std::string& text) {
        platform().setDrawing(true);
        eng::DrawList list;
        engine().draw().build(list, platform().width(), platform().height());
        for (auto& item : list.items)
            if (auto* t = std::get_if<eng::DrawText>(&item); t && t->text == text) {
                eng::Vec2 size = lines(*t);
                Box box{t->box.x, t->box.y, t->box.x + t->box.w, t->box.y + t->box.h};
                float cx = t->box.x + t->box.w / 2, cy = t->box.y + t->box.h / 2;
                return {box, {cx - size.x / 2, cy - size.y / 2, cx + size.x / 2, cy + size.y / 2}};
            }
        ADD_FAILURE() << "\"" << text << "\" is not drawn";
        return {};
    }
    // The size of the text's lines, wrapped word by word at the box's width when it wraps.
    eng::Vec2 lines(const eng::DrawText& t) {
        eng::SdlRenderer& r = *platform().sdlRenderer();
        if (!t.wrap) return r.measureText(t.text, t.sizePx);
        std::istringstream words(t.text);
        std::string word, wrapped, line;
        while (words >> word) {
            std::string longer = line.empty() ? word : line + " " + word;
            if (!line.empty() && r.measureText(longer, t.sizePx).x > t.box.w) {
                wrapped += line + "\n";
                line = word;
            } else {
                line = longer;
            }
        }
        return r.measureText(wrapped + line, t.sizePx);
    }
};

// The cobwebs and the wall clock (painted in cleaning/kitchen_bg.svg, drawn
// centred: its face at (-6.7, 1.3), radius 0.65, seen on wide screens) stay
// clear of the home button, wherever the button sits; the window, the board,
// the knife block, the utensil rail and the sink are whole on every screen.
TEST_F(Layouts, TheCleaningWallLeavesTheHomeButtonFree) {
    const eng::Bounds clock{{-7.35f, 0.65f, 0}, {-6.05f, 1.95f, 0}, false};
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        startOn(s);
        load("9.Cleaning");
        run(1);
        Box home = ui("Canvas/HomeBtn");
        for (const char* web : {"Cobweb1", "Cobweb2", "Cobweb3"}) {
            Box b = onScreen(get<eng::SpriteRenderer>(web)->bounds());
            EXPECT_FALSE(b.overlaps(home)) << web << " " << b << " under the home button " << home;
        }
        EXPECT_FALSE(onScreen(clock).overlaps(home)) << "the clock " << onScreen(clock) << " under the home button " << home;
        expectWholeAndClear(s,
                            {{"window", {{-2.44f, 0.06f, 0}, {2.44f, 3.24f, 0}, false}},
                             {"cutting board", {{-4.45f, -0.8f, 0}, {-2.65f, 1.2f, 0}, false}},
                             {"knife block", {{-2.55f, -0.9f, 0}, {-1.75f, 0.7f, 0}, false}},
                             {"utensil rail", {{2.55f, 1.55f, 0}, {4.5f, 2.9f, 0}, false}},
                             {"sink", {{1.8f, -1.58f, 0}, {4.4f, 1.0f, 0}, false}}},
                            {{"home button", home}});
        // Past the window on the right, the framed picture is whole or out of view, never cut.
        Box picture = onScreen({{6.1f, 1.02f, 0}, {7.46f, 2.7f, 0}, false});
        EXPECT_TRUE(picture.x1 <= float(s.w) || picture.x0 >= float(s.w)) << "the picture " << picture << " cut";
    }
}

// The oven's wall shelf of jars (painted in oven/oven_bg.svg, drawn at
// (0, -0.5): the jars from y 1.14 down, at x 2.6 to 4.4, right of the oven) is
// whole on every screen and leaves the order ticket and the home button free.
TEST_F(Layouts, TheOvenShelvesLeaveTheTicketAndTheHomeButtonFree) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        startOn(s);
        runState().game.OrderNumber = 2;
        load("6.Baking");
        step();
        expectWholeAndClear(s, {{"jar shelf", {{2.6f, 0.15f, 0}, {4.4f, 1.14f, 0}, false}}},
                            {{"ticket", ui("OrderTicket/Ticket")}, {"home button", ui("Canvas/HomeButton")}});
    }
}

// The dough kitchen's painted props (kitchen/kitchen_bg.svg, drawn centred:
// the window, the rail of utensils, the plant and the jars on the worktop) are
// whole on every screen, clear of the home button, the order ticket and the
// ingredient buttons; nothing stands half out at the wall's far ends.
TEST_F(Layouts, TheKitchenPropsAreWholeAndClearOfTheButtons) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        startOn(s);
        runState().game.OrderNumber = 1;
        load("3.Cooking");
        step();
        Named buttons = {{"home button", ui("Canvas/HomeButton")}, {"ticket", ui("OrderTicket/Ticket")}};
        for (int i = 0; i < 9; ++i)
            buttons.push_back({"ingredient button " + std::to_string(i), ui("Canvas/IngredientGrid/IngredientButton" + std::to_string(i))});
        // The grid keeps off the right edge, where a phone's rounded corners and its case begin.
        const float margin = 16;
        for (int i : {2, 5, 8}) {
            Box b = buttons[size_t(2 + i)].second;
            EXPECT_GE(float(s.w) - b.x1, margin) << "ingredient button " << i << " " << b << " hugs the right edge";
        }
        expectWholeAndClear(s,
                            {{"window", {{-4.35f, 0.18f, 0}, {-1.55f, 2.15f, 0}, false}},
                             {"utensil rail", {{-1.32f, 0.62f, 0}, {1.40f, 2.2f, 0}, false}},
                             {"plant", {{-4.3f, -1.8f, 0}, {-3.5f, -0.62f, 0}, false}},
                             {"jars", {{2.0f, -1.8f, 0}, {4.23f, -1.03f, 0}, false}}},
                            buttons);
    }
}

// The slicing wall's painted props (slicing/slicing_bg.svg, drawn centred: the
// window and the jar shelf) are whole on every screen and hang below the home
// button, the order ticket and the cut bar; no utensil stands half out at the
// wall's far ends.
TEST_F(Layouts, TheSlicingWallIsWholeAndClearOfTheBar) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        startOn(s);
        runState().game.OrderNumber = 3;
        load("4.Slicing");
        step();
        expectWholeAndClear(s,
                            {{"window", {{-4.9f, -0.27f, 0}, {-1.84f, 2.25f, 0}, false}},
                             {"jar shelf", {{1.6f, 0.99f, 0}, {4.9f, 2.25f, 0}, false}}},
                            {{"home button", ui("Canvas/HomeButton")},
                             {"ticket", ui("OrderTicket/Ticket")},
                             {"cut bar", ui("Canvas/BarFrame")}});
    }
}

// The menu board and every word on it are whole on screen, clear of the
// customer and the order bubble, and of the clock painted on the wall (cashier/
// shop_bg.svg, drawn centred: its dial at (-0.3, 2.5), radius 0.55).
TEST_F(Layouts, TheMenuBoardIsWholeAndClearOfTheOrder) {
    const eng::Bounds clock{{-0.85f, 1.95f, 0}, {0.25f, 3.05f, 0}, false};
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        startOn(s);
        runState().game.afterCooking = false;
        load("2.CashierScene");
        auto* counter = get<Cashier>("CashierScene");
        ASSERT_TRUE(runUntil([&] { return counter->customer() && counter->customer()->getComponent<CharacterController>()->box->activeInTree(); }, 3))
            << "no order shown";
        run(0.5f);
        Box board = ui("Canvas/MenuBoard");
        EXPECT_GE(board.x0, 0) << board;
        EXPECT_LE(board.x1, float(s.w)) << board;
        EXPECT_GE(board.y0, 0) << board;
        EXPECT_LE(board.y1, float(s.h)) << board;
        for (int shape = 0; shape < 4; ++shape)
            for (const char* line : {"Name", "Price"}) {
                std::string path = "Canvas/MenuBoard/" + std::string(line) + std::to_string(shape);
                Box ink = drawnText(get<eng::Text>(path)->text).ink;
                // Inside the board's frame (about 0.17 of a unit wide), never on it.
                const float frame = 0.17f * float(s.h) / 6.8f;
                EXPECT_TRUE(ink.x0 >= board.x0 + frame && ink.x1 <= board.x1 - frame && ink.y0 >= board.y0 + frame &&
                            ink.y1 <= board.y1 - frame)
                    << path << " " << ink << " on the board " << board;
            }
        EXPECT_FALSE(board.overlaps(onScreen(clock))) << "board " << board << ", clock " << onScreen(clock);
        for (auto* sr : counter->customer()->findAllInTree<eng::SpriteRenderer>()) {
            if (!sr->sprite || sr->color.a < 0.01f) continue;
            Box b = onScreen(sr->bounds());
            EXPECT_FALSE(board.overlaps(b)) << pathOf(sr->sceneObject()) << " " << b << " under the board " << board;
        }
    }
}

// The counter's painted wall (cashier/shop_bg.svg, drawn centred: the window
// under its awning, the two lamps, the clock, the jar shelf) is whole on every
// screen and clear of the home button and the menu board; beyond the 4:3 view
// the wall just goes on, so no door or peel stands half out at its ends.
TEST_F(Layouts, TheCounterWallIsWholeAndClearOfTheButtons) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        startOn(s);
        runState().game.afterCooking = false;
        load("2.CashierScene");
        run(0.5f);
        expectWholeAndClear(s,
                            {{"window", {{-4.4f, -0.43f, 0}, {-1.3f, 2.2f, 0}, false}},
                             {"left lamp", {{-3.1f, 2.42f, 0}, {-2.1f, 3.4f, 0}, false}},
                             {"right lamp", {{0.6f, 2.42f, 0}, {1.6f, 3.4f, 0}, false}},
                             {"clock", {{-0.82f, 1.98f, 0}, {0.22f, 3.02f, 0}, false}},
                             {"jar shelf", {{-0.8f, 0.02f, 0}, {1.4f, 1.24f, 0}, false}}},
                            {{"home button", ui("Canvas/HomeButton")}, {"menu board", ui("Canvas/MenuBoard")}});
    }
}

// The hand-over's words, "drag the box to the customer" and then "tap each
// note", leave the till free.
TEST_F(Layouts, TheHandOverWordsLeaveTheTillFree) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        eng::SceneObject* box = boxOnTheCounter(s);
        ASSERT_TRUE(box) << "the box never landed";
        run(3.2f);  // the words come with the hand, after a wait
        auto till = [&] { return onScreen(get<eng::SpriteRenderer>("CashDesk/CashMachine")->bounds()); };
        Box words = ui("Canvas/BoxCaption");
        ASSERT_GT(get<eng::Image>("Canvas/BoxCaption")->color.a, 0.5f) << "the words are not shown";
        EXPECT_FALSE(words.overlaps(till())) << "words " << words << ", till " << till();
        EXPECT_GE(words.x0, 0) << words;
        dragWorld(box->transform.position(), {-1.5f, 0.4f, 0}, 0.3f);
        ASSERT_TRUE(runUntil([&] { return find("PriceTag") != nullptr; }, 3)) << "no payment";
        run(3.2f);
        words = ui("Canvas/NotesCaption");
        ASSERT_GT(get<eng::Image>("Canvas/NotesCaption")->color.a, 0.5f) << "the words are not shown";
        EXPECT_FALSE(words.overlaps(till())) << "words " << words << ", till " << till();
    }
}

// The price plate hangs clear of the menu board, and the price is written on it.
TEST_F(Layouts, ThePricePlateLeavesTheMenuBoardFree) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        eng::SceneObject* box = boxOnTheCounter(s);
        ASSERT_TRUE(box) << "the box never landed";
        dragWorld(box->transform.position(), {-1.5f, 0.4f, 0}, 0.3f);
        ASSERT_TRUE(runUntil([&] { return find("PriceTag") != nullptr; }, 3)) << "no payment";
        Box plate = onScreen(get<eng::SpriteRenderer>("PriceTag")->bounds());
        Box board = ui("Canvas/MenuBoard");
        EXPECT_FALSE(plate.overlaps(board)) << "plate " << plate << ", board " << board;
        EXPECT_LE(board.x1, float(s.w)) << board;
        Drawn price = drawnText(get<eng::Text>("Canvas/PriceText")->text);
        EXPECT_GE(price.ink.x0, plate.x0) << price.ink << " on " << plate;
        EXPECT_LE(price.ink.x1, plate.x1) << price.ink << " on " << plate;
        EXPECT_GE(price.ink.y0, plate.y0) << price.ink << " on " << plate;
        EXPECT_LE(price.ink.y1, plate.y1) << price.ink << " on " << plate;
    }
}

// The dough kitchen's shape grid, shown along the top, leaves the order ticket
// free and stays whole on screen, its buttons at least 48 px wide.
TEST_F(Layouts, TheShapeGridLeavesTheOrderTicketFree) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        startOn(s);
        runState().game.OrderNumber = 1;
        load("3.Cooking");
        findAny("Canvas/ShapeGrid")->setActive(true);
        step();
        Box ticket = ui("OrderTicket/Ticket"), grid = ui("Canvas/ShapeGrid");
        EXPECT_FALSE(grid.overlaps(ticket)) << "grid " << grid << ", ticket " << ticket;
        EXPECT_GE(grid.x0, 0) << grid;
        EXPECT_LE(grid.x1, float(s.w)) << grid;
        for (int shape = 0; shape < 4; ++shape) {
            Box b = ui("Canvas/ShapeGrid/ShapeButton" + std::to_string(shape));
            EXPECT_GE(b.x1 - b.x0, 48) << shape << " " << b;
            EXPECT_TRUE(b.x0 >= grid.x0 && b.x1 <= grid.x1) << shape << " " << b << " in " << grid;
        }
    }
}

// The wheel's "drag to aim" hand, all the way through its rub, stays whole on
// the screen and off the row of forks left and their caption: it shows the
// knob without hiding what is left to throw.
TEST_F(Layouts, TheAimHandLeavesTheForksLeftFree) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        startOn(s);
        load("7.Spinwheel");
        run(1.2f);  // the curtain opens; the first fork's hint is on at once
        auto* hand = get<eng::SpriteRenderer>("AimHint/AimHand");
        ASSERT_GT(hand->color.a, 0.5f) << "the aim hint shows";
        std::vector<std::pair<std::string, Box>> left;
        for (int i = 1; i <= 4; ++i) {
            std::string slot = "Chances/Slot" + std::to_string(i);
            left.push_back({slot, onScreen(get<eng::SpriteRenderer>(slot)->bounds())});
        }
        left.push_back({"Canvas/AimCaption", ui("Canvas/AimCaption")});
        for (int frame = 0; frame < 80; ++frame) {  // more than one rub
            step();
            Box b = onScreen(hand->bounds());
            ASSERT_TRUE(b.x0 >= 0 && b.x1 <= float(s.w) && b.y0 >= 0 && b.y1 <= float(s.h)) << "hand " << b << " cut";
            for (const auto& [what, box] : left) ASSERT_FALSE(b.overlaps(box)) << "hand " << b << " over " << what << " " << box;
        }
    }
}

// The packing table's words, "drag the pizza into the box" and then "tap the
// lid", leave the open box and its top free.
TEST_F(Layouts, ThePackingWordsLeaveTheBoxFree) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        startOn(s);
        load("8.Packing");
        run(1.2f);
        Box top = onScreen(get<eng::SpriteRenderer>("BoxTop")->bounds()), box = onScreen(get<eng::SpriteRenderer>("Box")->bounds());
        Box drag = ui("Canvas/DragCaption");
        EXPECT_FALSE(drag.overlaps(top)) << "words " << drag << ", box top " << top;
        EXPECT_FALSE(drag.overlaps(box)) << "words " << drag << ", box " << box;
        eng::SceneObject* pizza = first<Packing>()->Holder.get();
        ASSERT_NE(pizza, nullptr);
        dragWorld(pizza->transform.position(), {1.33f, -2.17f, 0}, 0.4f);
        run(1.2f);
        Box tap = ui("Canvas/TapCaption");
        EXPECT_FALSE(tap.overlaps(top)) << "words " << tap << ", box top " << top;
        EXPECT_GE(tap.x0, 0) << tap;
        EXPECT_LE(tap.x1, float(s.w)) << tap;
    }
}

// The consent question: its lines clear of the "How we use it" button, and
// every button's label inside its button.
TEST_F(Layouts, TheConsentQuestionAndItsButtonsLeaveEachOtherRoom) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        startOn(s, true);
        openMenu();
        tapUi("PolicyButton");
        ASSERT_NE(find("ConsentPanel"), nullptr);
        const std::string panel = "ConsentPanel/Panel/";
        Drawn question = drawnText(get<eng::Text>(panel + "Body")->text);
        EXPECT_FALSE(question.ink.overlaps(ui(panel + "PrivacyInfoButton")))
            << "question lines " << question.ink << ", button " << ui(panel + "PrivacyInfoButton");
        for (const char* button : {"PrivacyInfoButton", "DeclineButton", "AcceptButton"}) {
            Box b = ui(panel + button);
            Drawn label = drawnText(get<eng::Text>(panel + button + "/Label")->text);
            EXPECT_GE(label.ink.x0, b.x0) << button << ": label " << label.ink << ", button " << b;
            EXPECT_LE(label.ink.x1, b.x1) << button << ": label " << label.ink << ", button " << b;
        }
    }
}

// Whether an element shows anything: a picture or words, switched on and not clear.
bool showsItself(eng::SceneObject& go) {
    auto* image = go.getComponent<eng::Image>();
    auto* text = go.getComponent<eng::Text>();
    return (image && image->isActiveAndEnabled() && image->color.a > 0.01f) ||
           (text && text->isActiveAndEnabled() && !text->text.empty() && text->color.a > 0.01f);
}

// Every control a player can see in a scene's first seconds, and every picture
// or word it carries (a label under a round button), lies whole on the screen
// at every shape: nothing to press is cut by the screen's edge.
TEST_F(Layouts, EveryControlIsWholeOnEveryScreen) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        startOn(s);
        for (const std::string& scene : builtScenes()) {
            load(scene);
            run(1.5f);  // things moved in, buttons pulsing
            for (eng::Canvas* canvas : world().all<eng::Canvas>()) {
                if (!canvas->isActiveAndEnabled()) continue;
                engine().uiLayout().forEachRect(*canvas, s.w, s.h, [&](eng::SceneObject& go, const eng::UiRect& laid) {
                    bool control = false;
                    for (eng::SceneObject* g = &go; g && !control; g = g->parent()) {
                        auto* b = g->getComponent<eng::Button>();
                        control = b && b->isActiveAndEnabled();
                    }
                    if (!control) return;
                    if (!showsItself(go)) return;
                    const eng::RectF& r = laid.box;
                    EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.w <= float(s.w) + 0.5f && r.y + r.h <= float(s.h) + 0.5f)
                        << scene << " " << pathOf(go) << " at (" << r.x << ", " << r.y << ") " << r.w << "x" << r.h << " cut by the screen's edge";
                });
            }
        }
    }
}

// On a phone held sideways (844 x 390 CSS pixels, about as many dp) every
// control a finger presses, on a scene or in one of its dialogs, is at least
// 44 dp each way; the ads test panel (a developer's flag) is not counted.
TEST_F(Layouts, EveryControlIsBigEnoughForAFingerOnAPhone) {
    const Screen phone{"phone", 844, 390};
    const float kFinger = 44;
    startOn(phone);
    for (const std::string& scene : builtScenes()) {
        load(scene);
        run(1.5f);
        for (eng::Canvas* canvas : world().all<eng::Canvas>()) {
            if (!canvas->isActiveAndEnabled()) continue;
            engine().uiLayout().forEachRect(
                *canvas, phone.w, phone.h,
                [&](eng::SceneObject& go, const eng::UiRect& laid) {
                    if (!go.getComponent<eng::Button>() || pathOf(go).find("/AdsTest/") != std::string::npos) return;
                    const eng::RectF& r = laid.box;
                    EXPECT_GE(std::min(r.w, r.h), kFinger) << scene << " " << pathOf(go) << " " << r.w << "x" << r.h << " dp";
                },
                true);
        }
    }
}

eng::Canvas* canvasOf(eng::SceneObject& go) {
    for (eng::SceneObject* g = &go; g; g = g->parent())
        if (auto* c = g->getComponent<eng::Canvas>()) return c;
    return nullptr;
}

// A press anywhere a control shows itself (its picture, the word beside it)
// goes to that control, in every scene at every shape, and on the question a
// stage asks before it is left: no part of a button lies outside what takes
// its press, and nothing clear covers it.
class ControlPresses : public Layouts {
protected:
    void expectEveryPartTakesItsPress(const Screen& s, const std::string& where) {
        for (eng::Canvas* canvas : world().all<eng::Canvas>()) {
            if (!canvas->isActiveAndEnabled()) continue;
            std::vector<std::pair<eng::SceneObject*, eng::Vec2>> parts;
            engine().uiLayout().forEachRect(*canvas, s.w, s.h, [&](eng::SceneObject& go, const eng::UiRect& laid) {
                bool seen = showsItself(go);
                bool backdrop = laid.box.w >= float(s.w) && laid.box.h >= float(s.h);  // a dim that closes its panel
                if (seen && !backdrop) parts.push_back({&go, {laid.box.x + laid.box.w / 2, laid.box.y + laid.box.h / 2}});
            });
            for (auto [go, middle] : parts) {
                eng::Button* mine = eng::buttonOf(go);
                if (!mine || !mine->isActiveAndEnabled()) continue;
                eng::SceneObject* on = engine().uiLayout().hit(middle, s.w, s.h);
                if (on && canvasOf(*on) != canvas) continue;  // a panel over the scene holds the presses
                EXPECT_EQ(on ? eng::buttonOf(on) : nullptr, mine)
                    << where << " " << pathOf(*go) << ": a press on its middle (" << middle.x << ", " << middle.y << ") goes to "
                    << (on ? pathOf(*on) : std::string("nothing, with no sign"));
            }
        }
    }
};

TEST_F(ControlPresses, EveryVisiblePartOfAControlTakesItsPress) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        startOn(s);
        for (const std::string& scene : builtScenes()) {
            load(scene);
            run(1.5f);  // things moved in, buttons pulsing
            expectEveryPartTakesItsPress(s, scene);
            back();
            run(0.5f);
            if (find("LeaveQuestion/Panel")) expectEveryPartTakesItsPress(s, scene + ", asked to leave");
        }
    }
}

}  // namespace
}  // namespace pizza::test
