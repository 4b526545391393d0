// The cleaning stage through its real scene: the drag skeleton as the tools
// use it, the order of the tool buttons and their looks, each pass's rate and
// end values, the cobwebs, and the way out.
#include <cmath>
#include <functional>

#include "Engine.h"
#include "SceneTest.h"
#include "Shared.h"
#include "anim/Animation.h"
#include "frame/DragItem.h"
#include "frame/GameManager.h"
#include "frame/HintHand.h"
#include "frame/SoundManager.h"
#include "physics/Physics.h"
#include "render/Sprites.h"
#include "stages/CleaningDrag.h"
#include "stages/Cleaning.h"
#include "stages/StackedLayers.h"
#include "tween/Tween.h"
#include "ui/Ui.h"
#include "ui/UiLayout.h"

namespace {

using eng::Vec3;

// The skeleton with a return speed of 1 (the box at the counter) and a drop
// zone right of x = 2, where a drop ends the dragging the way the box's does.
struct SlowDrag : pizza::DragItem {
    static void reflect(eng::TypeBuilder<SlowDrag>& t) { reflectSkeleton(t); }
    float returnSpeed() const override { return 1; }
    bool inDropZone(Vec3 p) override { return p.x > 2; }
    void drop() override { endDragging(); }
    void pressSound() override {}
};

class CleaningTest : public pizza::test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        static bool registered = false;
        if (!registered) eng::TypeRegistry::get().add<SlowDrag>("TestSlowDrag");
        registered = true;
        load("9.Cleaning");
        run(1.0f);
        stage = first<pizza::Cleaning>();
        ASSERT_NE(stage, nullptr);
    }

    float alpha(const char* name) const { return get<eng::SpriteRenderer>(name)->color.a; }
    void setAlpha(const char* name, float a) { get<eng::SpriteRenderer>(name)->color = {1, 1, 1, a}; }
    Vec3 at(const char* name) const { return findAny(name)->transform.position(); }
    pizza::CleaningDrag* drag(const char* tool) const { return get<pizza::CleaningDrag>(tool); }
    eng::Button* button(const char* name) const { return get<eng::Button>(std::string("CleaningGrid/") + name); }
    float iconAlpha(const char* name) const {
        return get<eng::Image>(std::string("CleaningGrid/") + name + "/Icon")->color.a;
    }
    bool gridShown() const { return find("CleaningGrid") != nullptr; }
    // The loop the stage plays while a tool works, or "" when none sounds.
    std::string loop() const {
        auto* src = pizza::sound()->loopSource.get();
        return src && src->isPlaying() && src->clip ? src->clip->name : "";
    }

    // Taps a tool button and waits until the tool has slid in.
    void choose(const char* btn) {
        tapUi(std::string("CleaningGrid/") + btn);
        run(0.6f);
    }
    // Holds a tool still where it rests until `done` holds (at most `seconds`).
    void holdUntil(const char* tool, const std::function<bool()>& done, float seconds = 12) {
        Vec3 p = at(tool);
        pressWorld(p);
        for (int i = 0; i < int(seconds * 60) && !done(); ++i) moveWorld(p);
        releaseWorld(p);
    }
    // The passes, sped up by starting the layers next to their limits.
    void spongePass() {
        choose("SpongeBtn");
        setAlpha("WashLayer", 0.98f);
        holdUntil("Sponge", [&] { return !drag("Sponge"); });
        run(0.7f);
    }
    void clothPass() {
        choose("ClothBtn");
        setAlpha("WashLayer", 0.02f);
        holdUntil("Cloth", [&] { return !drag("Cloth"); });
        run(0.7f);
    }
    void dustCobwebs() {
        choose("DusterBtn");
        for (const char* web : {"Cobweb1", "Cobweb2", "Cobweb3"}) {
            setAlpha(web, 0.05f);
            Vec3 from = at("Duster"), to = at(web);
            dragWorld(from, to, 0.3f, false);
            for (int i = 0; i < 30 && find(web); ++i) moveWorld(to);
            releaseWorld(to);
            runUntil([&] { return !drag("Duster") || !drag("Duster")->returning(); }, 2);
        }
        run(0.7f);
    }

public:  // named in a table of cases
    void websPartlyDusted() {
        spongePass();
        clothPass();
        choose("DusterBtn");
        setAlpha("Cobweb1", 0.f);
        setAlpha("Cobweb2", 0.4f);
    }
    void clothOverTheDust() {
        spongePass();
        clothPass();
        dustCobwebs();
        choose("ClothBtn");
    }

    pizza::Cleaning* stage = nullptr;
};

// ---------------------------------------------------------------- the drag skeleton

TEST_F(CleaningTest, OffCentreGrabStaysUnderTheFinger) {
    choose("SpongeBtn");
    Vec3 rest = at("Sponge");
    Vec3 grab = rest + Vec3{0.4f, -0.25f, 0};
    pressWorld(grab);
    for (Vec3 finger : {Vec3{-1, -1.5f, 0}, Vec3{2.5f, -0.8f, 0}, Vec3{0.3f, 1.2f, 0}}) {
        moveWorld(finger);
        Vec3 p = at("Sponge");
        EXPECT_NEAR(p.x, finger.x - 0.4f, 0.02f);
        EXPECT_NEAR(p.y, finger.y + 0.25f, 0.02f);
        EXPECT_EQ(p.z, 0.f);
    }
}

TEST_F(CleaningTest, ReleaseWithoutAMoveStillCompletes) {
    choose("SpongeBtn");
    Vec3 rest = at("Sponge");
    eng::SceneObject& sponge = *findAny("Sponge");
    eng::tweens().scale(sponge, {1.1f, 1.1f, 1}, 5);  // something of its own that the press pauses
    pressWorld(rest);
    EXPECT_EQ(eng::tweens().pausedCount(sponge), 1);
    releaseWorld(rest);
    EXPECT_FALSE(sponge.getComponent<eng::BoxCollider>()->enabled());
    step(2);
    EXPECT_TRUE(sponge.getComponent<eng::BoxCollider>()->enabled());
    EXPECT_EQ(eng::tweens().pausedCount(sponge), 0);
    EXPECT_FALSE(drag("Sponge")->returning());
    EXPECT_EQ(get<eng::SpriteRenderer>("Sponge")->sortingLayer, "Default");
}

TEST_F(CleaningTest, NoSecondPressDuringTheReturn) {
    choose("SpongeBtn");
    Vec3 rest = at("Sponge");
    int downs = 0;
    drag("Sponge")->ActionDownEvent.add([&] { ++downs; });
    dragWorld(rest, rest + Vec3{3, 0, 0}, 0.3f);
    EXPECT_EQ(downs, 1);
    run(0.2f);
    pressWorld(at("Sponge"));  // on the gliding sponge
    run(0.6f);
    releaseWorld(at("Sponge"));
    EXPECT_EQ(downs, 1);
    EXPECT_NEAR(at("Sponge").x, rest.x, 1e-3f);
}

// Pressed while it slides in, the sponge becomes draggable under a finger that
// is not its own: it neither follows that finger nor glides off on the release.
TEST_F(CleaningTest, AToolPressedWhileSlidingInIgnoresThatFinger) {
    tapUi("CleaningGrid/SpongeBtn");
    run(0.25f);
    pressWorld(at("Sponge"));
    run(0.5f);
    ASSERT_NE(drag("Sponge"), nullptr);
    Vec3 rest = at("Sponge");
    float soap = alpha("WashLayer");
    for (int i = 0; i < 30; ++i) moveWorld(rest + Vec3{2, 1, 0});
    EXPECT_NEAR(eng::distance(at("Sponge"), rest), 0, 1e-4);
    releaseWorld(rest + Vec3{2, 1, 0});
    run(1);
    EXPECT_NEAR(eng::distance(at("Sponge"), rest), 0, 1e-4);
    EXPECT_FLOAT_EQ(alpha("WashLayer"), soap);
}

// Two box colliders (the cloth's): neither may catch a press during the return.
TEST_F(CleaningTest, AnItemWithTwoCollidersIsNotPressableDuringTheReturn) {
    choose("SpongeBtn");  // the cloth is offered second
    setAlpha("WashLayer", 1);
    holdUntil("Sponge", [&] { return !drag("Sponge"); });
    run(0.7f);
    choose("ClothBtn");
    Vec3 rest = at("Cloth");
    int downs = 0;
    drag("Cloth")->ActionDownEvent.add([&] { ++downs; });
    dragWorld(rest, rest + Vec3{3, 0.5f, 0}, 0.3f);
    run(0.2f);
    pressWorld(at("Cloth"));
    releaseWorld(at("Cloth"));
    EXPECT_EQ(downs, 1);
    run(1);
    for (auto& c : findAny("Cloth")->components())
        if (auto* box = dynamic_cast<eng::BoxCollider*>(c.get())) {
            EXPECT_TRUE(box->enabled());
        }
}

// From 3 units away: 0.6 s at speed 5 (the tools), 3 s at speed 1 (the box).
TEST_F(CleaningTest, ReturnTakesDistanceOverSpeed) {
    choose("SpongeBtn");
    eng::SceneObject* slow = world().createObject("SlowItem");
    slow->transform.setPosition({-3, 2, 0});
    slow->addComponent<eng::BoxCollider>()->size = {1, 1, 1};
    slow->addComponent<SlowDrag>();
    struct Case {
        const char* item;
        float seconds;
    } cases[] = {{"Sponge", 0.6f}, {"SlowItem", 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Vec3 rest = at(c.item);
        dragWorld(rest, rest + Vec3{3, 0, 0}, 0.2f, false);
        releaseWorld(rest + Vec3{3, 0, 0});
        float start = time();
        ASSERT_TRUE(runUntil([&] { return std::abs(at(c.item).x - rest.x) < 1e-4f; }, 5));
        EXPECT_NEAR(time() - start, c.seconds, 0.05f);
    }
}

TEST_F(CleaningTest, ADropGetsNoReleaseHandling) {
    eng::SceneObject* item = world().createObject("SlowItem");
    item->transform.setPosition({0, 2, 0});
    item->addComponent<eng::BoxCollider>()->size = {1, 1, 1};
    auto* d = item->addComponent<SlowDrag>();
    int ups = 0;
    d->ActionUpEvent.add([&] { ++ups; });
    eng::tweens().moveY(*item, 2.5f, 10);  // its bobbing
    dragWorld({0, 2, 0}, {3, 2, 0}, 0.3f, false);
    releaseWorld({3, 2, 0});
    float droppedAt = item->transform.position().x;  // the first step in the zone
    run(1);
    EXPECT_EQ(ups, 0);
    EXPECT_EQ(item->getComponent<SlowDrag>(), nullptr);
    EXPECT_EQ(item->getComponent<eng::BoxCollider>(), nullptr);
    EXPECT_EQ(eng::tweens().pausedCount(*item), 1);  // the bobbing stays paused
    EXPECT_GT(droppedAt, 2.f);
    EXPECT_LT(droppedAt, 2.3f);
    EXPECT_EQ(item->transform.position().x, droppedAt);  // no way back
}

// The tools' own drop: a finished pass. The press in progress gets no release.
TEST_F(CleaningTest, AFinishedPassGetsNoReleaseHandling) {
    choose("SpongeBtn");
    int ups = 0;
    drag("Sponge")->ActionUpEvent.add([&] { ++ups; });
    setAlpha("WashLayer", 1);
    Vec3 rest = at("Sponge");
    pressWorld(rest);
    moveWorld(rest + Vec3{1, 0.6f, 0});  // the first step finds the soap done
    moveWorld(rest + Vec3{2, 0, 0});     // and no more steps follow
    EXPECT_EQ(drag("Sponge"), nullptr);
    EXPECT_EQ(get<eng::BoxCollider>("Sponge"), nullptr);
    EXPECT_EQ(loop(), "");
    releaseWorld(rest + Vec3{2, 0, 0});
    run(0.2f);
    EXPECT_EQ(ups, 0);
    EXPECT_NEAR(at("Sponge").y, rest.y + 0.6f, 0.02f);  // left where it was; only x slides out
    run(0.5f);
    EXPECT_NEAR(at("Sponge").x, -9, 1e-3f);
}

// ---------------------------------------------------------------- the buttons

TEST_F(CleaningTest, OnlyTheSpongeCanBeChosenAtTheStart) {
    EXPECT_TRUE(button("SpongeBtn")->interactable);
    EXPECT_EQ(iconAlpha("SpongeBtn"), 1.f);
    for (const char* b : {"DusterBtn", "ClothBtn"}) {
        EXPECT_FALSE(button(b)->interactable) << b;
        EXPECT_EQ(iconAlpha(b), 0.5f) << b;
    }
    EXPECT_TRUE(gridShown());
    EXPECT_EQ(find("NextBtn"), nullptr);
}

// Sponge, cloth, duster, cloth again: one button usable at a time, the used
// one locked; the next button only at the very end, the grid never again.
TEST_F(CleaningTest, ToolsComeInTheirFixedOrder) {
    struct Look {
        bool sponge, duster, cloth;
    };
    auto expectLook = [&](Look l, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(gridShown());
        EXPECT_EQ(button("SpongeBtn")->interactable, l.sponge);
        EXPECT_EQ(button("DusterBtn")->interactable, l.duster);
        EXPECT_EQ(button("ClothBtn")->interactable, l.cloth);
        EXPECT_EQ(iconAlpha("SpongeBtn"), l.sponge ? 1.f : 0.5f);
        EXPECT_EQ(iconAlpha("DusterBtn"), l.duster ? 1.f : 0.5f);
        EXPECT_EQ(iconAlpha("ClothBtn"), l.cloth ? 1.f : 0.5f);
        EXPECT_EQ(find("NextBtn"), nullptr);
    };
    // The checklist on the wall ticks each step as it is done.
    auto ticked = [&] {
        std::string t;
        for (int i = 1; i <= 4; ++i) t += find("Canvas/Checklist/Step" + std::to_string(i) + "/Tick") ? 'x' : '.';
        return t;
    };
    EXPECT_EQ(ticked(), "....");
    spongePass();
    expectLook({false, false, true}, "after the sponge");
    EXPECT_EQ(ticked(), "x...");
    clothPass();
    expectLook({false, true, false}, "after the cloth");
    EXPECT_EQ(ticked(), "xx..");
    EXPECT_FALSE(pizza::runState().game.CleaningCount);
    dustCobwebs();
    expectLook({false, false, true}, "after the duster");
    EXPECT_EQ(ticked(), "xxx.");
    EXPECT_TRUE(pizza::runState().game.CleaningCount);
    choose("ClothBtn");
    EXPECT_FALSE(gridShown());
    setAlpha("DustLayer", 0.02f);
    holdUntil("Cloth", [&] { return !drag("Cloth"); });
    run(0.7f);
    EXPECT_FALSE(gridShown());
    ASSERT_NE(find("NextBtn"), nullptr);
    EXPECT_EQ(ticked(), "xxxx");
    EXPECT_EQ(alpha("DustLayer"), 0.f);
    EXPECT_EQ(get<eng::BoxCollider>("Cloth"), nullptr);  // its second box went with the second pass
}

TEST_F(CleaningTest, TheGridHidesWhileAToolSlidesAndWorks) {
    tapUi("CleaningGrid/SpongeBtn");
    EXPECT_FALSE(gridShown());
    EXPECT_FALSE(button("SpongeBtn")->interactable);
    EXPECT_EQ(drag("Sponge"), nullptr);  // not yet: it is sliding in
    run(0.6f);
    EXPECT_NEAR(at("Sponge").x, -2.88f, 1e-4f);
    ASSERT_NE(drag("Sponge"), nullptr);
    EXPECT_EQ(drag("Sponge")->soundtoPlay->name, "sponge_scrub");
}

// ---------------------------------------------------------------- the passes

TEST_F(CleaningTest, SpongeHeldStillRubsSoapOnAtATenthPerSecond) {
    choose("SpongeBtn");
    Vec3 rest = at("Sponge");
    pressWorld(rest);
    EXPECT_EQ(loop(), "sponge_scrub");
    step(120);  // no pointer movement at all
    EXPECT_NEAR(alpha("WashLayer"), 0.2f, 0.005f);
    EXPECT_EQ(alpha("DrakLayer"), 1.f);
    releaseWorld(rest);
    EXPECT_EQ(loop(), "");
}

TEST_F(CleaningTest, AReleaseMidPassKeepsTheProgress) {
    choose("SpongeBtn");
    Vec3 rest = at("Sponge");
    dragWorld(rest, {2, -1.5f, 0}, 1.0f);
    float w = alpha("WashLayer");
    EXPECT_NEAR(w, 0.1f, 0.01f);
    EXPECT_EQ(loop(), "");
    run(1.0f);
    EXPECT_EQ(alpha("WashLayer"), w);
    EXPECT_NEAR(at("Sponge").x, rest.x, 1e-4f);
    holdWorld(at("Sponge"), 1.0f);
    EXPECT_NEAR(alpha("WashLayer"), w + 0.1f, 0.01f);
}

// Each pass ends exactly on its limit and hands on to the stage.
TEST_F(CleaningTest, PassesEndOnExactValues) {
    spongePass();
    EXPECT_EQ(alpha("WashLayer"), 1.f);
    EXPECT_NEAR(at("Sponge").x, -9, 1e-4f);
    choose("ClothBtn");
    Vec3 rest = at("Cloth");
    holdWorld(rest, 1.0f);
    EXPECT_NEAR(alpha("WashLayer"), 0.9f, 0.01f);
    EXPECT_NEAR(alpha("DrakLayer"), 0.9f, 0.01f);
    run(0.3f);
    setAlpha("WashLayer", 0.01f);
    holdUntil("Cloth", [&] { return !drag("Cloth"); });
    for (const char* l : {"WashLayer", "DrakLayer"}) EXPECT_EQ(alpha(l), 0.f) << l;
    run(0.7f);
    EXPECT_NEAR(at("Cloth").x, -9, 1e-4f);
    ASSERT_NE(get<eng::BoxCollider>("Cloth"), nullptr);  // the second box, for the second pass
}

TEST_F(CleaningTest, SecondClothPassWorksOnlyOverTheDust) {
    spongePass();
    clothPass();
    dustCobwebs();
    EXPECT_EQ(alpha("DustLayer"), 0.f);
    choose("ClothBtn");
    EXPECT_EQ(alpha("DustLayer"), 1.f);  // shown as the cloth arrives
    Vec3 rest = at("Cloth");
    Vec3 above{-1, 2, 0};  // the dust lies below y 0.8
    dragWorld(rest, above, 0.2f, false);
    float before = alpha("DustLayer");
    for (int i = 0; i < 60; ++i) moveWorld(above);
    EXPECT_EQ(alpha("DustLayer"), before);
    Vec3 over{1, -1.5f, 0};
    moveWorld(over);
    for (int i = 0; i < 60; ++i) moveWorld(over);
    EXPECT_NEAR(alpha("DustLayer"), before - 0.1f, 0.01f);
    releaseWorld(over);
    EXPECT_EQ(find("NextBtn"), nullptr);
}

// While the cloth wipes the dirt and the soap off together, one picture of the
// two is drawn in their place at their alpha; whenever they part, or show at
// 0 or 1, they draw themselves and the picture shows nothing.
TEST_F(CleaningTest, OnePictureStandsForTheLayersWhileTheyFadeTogether) {
    const char* layers[] = {"DrakLayer", "WashLayer"};
    auto expectDrawn = [&](bool stacked, float a, const char* when) {
        SCOPED_TRACE(when);
        for (const char* l : layers) EXPECT_EQ(get<eng::SpriteRenderer>(l)->enabled(), !stacked) << l;
        EXPECT_EQ(alpha("SoapAndDirt"), stacked ? a : 0.f);
    };
    expectDrawn(false, 0, "dirty");
    choose("SpongeBtn");
    holdWorld(at("Sponge"), 1.0f);
    expectDrawn(false, 0, "soap coming");
    run(0.7f);
    setAlpha("WashLayer", 0.98f);
    holdUntil("Sponge", [&] { return !drag("Sponge"); });
    run(0.7f);
    expectDrawn(false, 0, "soapy all over");
    choose("ClothBtn");
    holdWorld(at("Cloth"), 1.0f);
    const float left = alpha("WashLayer");
    EXPECT_NEAR(left, 0.9f, 0.01f);
    expectDrawn(true, left, "wiped for a second");
    setAlpha("DrakLayer", 0.5f);  // parted: each draws itself again
    step();
    expectDrawn(false, 0, "parted");
    setAlpha("DrakLayer", left);
    step();
    expectDrawn(true, left, "together again");
    get<pizza::StackedLayers>("SoapAndDirt")->setEnabled(false);
    expectDrawn(false, 0, "the picture switched off");
    get<pizza::StackedLayers>("SoapAndDirt")->setEnabled(true);
    setAlpha("WashLayer", 0.01f);
    holdUntil("Cloth", [&] { return !drag("Cloth"); });
    step();
    expectDrawn(false, 0, "clean");
}

// ---------------------------------------------------------------- the cobwebs

TEST_F(CleaningTest, ACobwebFadesInTwoSecondsOfContactAndReportsOnce) {
    spongePass();
    clothPass();
    choose("DusterBtn");
    EXPECT_TRUE(get<eng::Animator>("Cobweb1")->enabled());
    EXPECT_EQ(drag("Duster")->soundtoPlay, nullptr);
    Vec3 rest = at("Duster"), web = at("Cobweb1");
    dragWorld(rest, {rest.x, rest.y - 0.5f, 0}, 0.2f, false);  // no cobweb there
    EXPECT_EQ(loop(), "");
    moveWorld(web);
    step(3);
    EXPECT_EQ(loop(), "duster_swish");
    for (int i = 0; i < 57; ++i) moveWorld(web);  // 1 s of contact
    EXPECT_NEAR(alpha("Cobweb1"), 0.5f, 0.03f);
    Vec3 away{web.x, web.y - 2.2f, 0};
    moveWorld(away);
    step(2);
    EXPECT_EQ(loop(), "");
    float kept = alpha("Cobweb1");
    for (int i = 0; i < 30; ++i) moveWorld(away);
    EXPECT_EQ(alpha("Cobweb1"), kept);
    moveWorld(web);
    float back = time();
    ASSERT_TRUE(runUntil([&] { return !find("Cobweb1"); }, 3));
    EXPECT_NEAR(time() - back, kept / 0.5f, 0.06f);
    EXPECT_EQ(stage->dustedCobwebs(), 1);
    EXPECT_EQ(loop(), "");  // even though the duster is still held there
    run(0.5f);
    EXPECT_EQ(stage->dustedCobwebs(), 1);
    releaseWorld(web);
}

TEST_F(CleaningTest, FromOpaqueACobwebIsGoneAfterTwoSeconds) {
    spongePass();
    clothPass();
    choose("DusterBtn");
    Vec3 web = at("Cobweb2");
    dragWorld(at("Duster"), web, 0.1f, false);
    float start = time();
    ASSERT_TRUE(runUntil([&] { return !find("Cobweb2"); }, 4));
    EXPECT_NEAR(time() - start, 2.0f, 0.08f);
    releaseWorld(web);
}

TEST_F(CleaningTest, TheThirdCobwebEndsTheDusting) {
    spongePass();
    clothPass();
    dustCobwebs();
    EXPECT_EQ(stage->dustedCobwebs(), 3);
    EXPECT_EQ(drag("Duster"), nullptr);
    EXPECT_EQ(get<eng::BoxCollider>("Duster"), nullptr);
    EXPECT_NEAR(at("Duster").x, -9, 1e-4f);
    stage->cobwebDusted();  // extra reports change nothing
    run(1);
    EXPECT_TRUE(button("ClothBtn")->interactable);
    EXPECT_FALSE(button("DusterBtn")->interactable);
}

// ---------------------------------------------------------------- the rub hint

// A player who rubs only the counter and waits: the hand comes back over the
// tool, then moves over the dirt still left, and rubbing there does the work.
TEST_F(CleaningTest, AfterTheWaitTheRubHintShowsWhereDirtIsLeft) {
    struct Case {
        const char* name;
        const char* tool;
        const char* dirt;  // the sprite that must fade where the hand shows
        void (CleaningTest::*before)();
    };
    const Case cases[] = {
        {"duster: one web done, one half done", "Duster", "Cobweb3", &CleaningTest::websPartlyDusted},
        {"cloth over the dust", "Cloth", "DustLayer", &CleaningTest::clothOverTheDust},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != cases) {  // a fresh run for each
            SceneTest::TearDown();
            SetUp();
        }
        (this->*c.before)();
        Vec3 rest = at(c.tool);
        Vec3 counter{rest.x + 0.4f, -2.4f, 0};  // clear of the webs
        dragWorld(rest, counter, 0.3f, false);
        for (int i = 0; i < 60; ++i) moveWorld({counter.x + float(i % 20) * 0.03f, counter.y, 0});
        releaseWorld(counter);
        run(1);
        auto* hint = get<pizza::HintHand>("RubHint");
        ASSERT_TRUE(hint->shown());
        EXPECT_NEAR(at("RubHint").x, rest.x, 0.01f);  // first over the tool, to be picked up
        run(pizza::Cleaning::kHintWait);
        ASSERT_TRUE(hint->shown());
        Vec3 spot = at("RubHint");
        EXPECT_GT(std::abs(spot.x - rest.x) + std::abs(spot.y - rest.y), 0.5f);
        float before = alpha(c.dirt);
        dragWorld(at(c.tool), spot, 0.3f, false);
        for (int i = 0; i < 30; ++i) moveWorld(spot);
        EXPECT_LT(alpha(c.dirt), before - 0.005f);
        releaseWorld(spot);
    }
}

// ---------------------------------------------------------------- leaving

// While a tool is held a ring beside it fills with how much of the step is
// done, whatever the step, whole on the screen; let go, it hides, and so it
// does once the step is done.
TEST_F(CleaningTest, ARingBesideTheHeldToolShowsHowMuchOfTheStepIsDone) {
    struct Case {
        const char* name;
        std::function<void()> reach;  // up to the step, the tool in place
        const char* tool;
        float done;                   // the ring's fill, from the layers as left
    } cases[] = {
        {"sponge", [&] { choose("SpongeBtn"); setAlpha("WashLayer", 0.3f); }, "Sponge", 0.3f},
        {"cloth", [&] { spongePass(); choose("ClothBtn"); setAlpha("WashLayer", 0.75f); }, "Cloth", 0.25f},
        {"duster", [&] { websPartlyDusted(); }, "Duster", (1 + 0.6f + 0) / 3},
        {"cloth over the dust", [&] { clothOverTheDust(); setAlpha("DustLayer", 0.6f); }, "Cloth", 0.4f},
    };
    auto shown = [&] { return find("Canvas/StepRing") != nullptr; };
    auto fill = [&] { return get<eng::Image>("Canvas/StepRing/Fill")->fillAmount; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load("9.Cleaning");
        run(1.0f);
        stage = first<pizza::Cleaning>();
        c.reach();
        EXPECT_FALSE(shown()) << "not before the tool is taken";
        Vec3 rest = at(c.tool);
        pressWorld(rest);
        step();
        ASSERT_TRUE(shown());
        EXPECT_NEAR(fill(), c.done, 0.03f);
        eng::UiRect r;
        ASSERT_TRUE(engine().uiLayout().rectOf(*find("Canvas/StepRing"), platform().width(), platform().height(), r));
        EXPECT_TRUE(r.box.x >= 0 && r.box.y >= 0 && r.box.x + r.box.w <= float(platform().width()) &&
                    r.box.y + r.box.h <= float(platform().height()));
        releaseWorld(rest);
        step();
        EXPECT_FALSE(shown()) << "let go";
    }
    // Held to the end of a step, it goes with the tool.
    load("9.Cleaning");
    run(1.0f);
    stage = first<pizza::Cleaning>();
    choose("SpongeBtn");
    setAlpha("WashLayer", 0.98f);
    Vec3 rest = at("Sponge");
    pressWorld(rest);
    for (int i = 0; i < 60 && drag("Sponge"); ++i) moveWorld(rest);
    EXPECT_FALSE(shown());
    releaseWorld(rest);
}

TEST_F(CleaningTest, NextLeadsToTheCashierThroughTheCurtain) {
    spongePass();
    clothPass();
    dustCobwebs();
    choose("ClothBtn");
    setAlpha("DustLayer", 0.01f);
    holdUntil("Cloth", [&] { return !drag("Cloth"); });
    run(0.7f);
    tapUi("NextBtn");
    EXPECT_EQ(get<eng::Animator>("Splash")->currentState(), "Closing");
    run(1.1f);
    EXPECT_EQ(currentScene(), "9.Cleaning");
    run(0.2f);
    EXPECT_EQ(currentScene(), engine().scenes().buildList()[2]);  // build index 2: the counter
}

TEST_F(CleaningTest, TheKitchenStartsDirty) {
    EXPECT_EQ(alpha("DrakLayer"), 1.f);
    for (const char* l : {"WashLayer", "DustLayer"}) EXPECT_EQ(alpha(l), 0.f) << l;
    for (const char* w : {"Cobweb1", "Cobweb2", "Cobweb3"}) {
        EXPECT_EQ(alpha(w), 1.f) << w;
        EXPECT_FALSE(get<eng::Animator>(w)->enabled()) << w;
    }
    Vec3 dust = get<eng::SpriteRenderer>("DustLayer")->bounds().center();
    EXPECT_EQ(dust.z, 0.f);  // the cloth's box test needs it in the z = 0 plane
}

}  // namespace
