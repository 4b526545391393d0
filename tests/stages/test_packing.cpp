// The packing stage through its real scene, with a baked pizza carried in as
// the oven hands it on: the drop zone's strict edges, the drop on a drag step,
// the settling, the box-top tap and the way out.
#include "OvenFixture.h"
#include "Shared.h"
#include "physics/Physics.h"
#include "stages/PackingDrag.h"
#include "stages/Oven.h"
#include "stages/Packing.h"
#include "tween/Tween.h"

namespace {

using eng::Vec3;
using pizza::GameManager;
using pizza::PackingDrag;
using pizza::Packing;
using namespace pizza::test;

class PackingTest : public CarriedPizzaScene {
protected:
    // The pizza dressed at the topping stage, baked, and handed on by the oven.
    void SetUp() override {
        SceneTest::SetUp();
        handOnDressedPizza();
        ASSERT_TRUE(runUntil([&] { return get<eng::BoxCollider>("OvenButton")->enabled(); }, 6));
        tapWorld(findAny("OvenButton")->transform.position());
        ASSERT_TRUE(runUntil([&] { return first<pizza::Oven>()->whenCooked(); }, 8));
        tapWorld(findAny("OvenButton")->transform.position());
        tapUi("NextBtn");
        ASSERT_TRUE(runUntil([&] { return currentScene() == "8.Packing"; }, 2));
        run(1.0f);  // the curtain opens
        stage = first<Packing>();
        ASSERT_NE(stage, nullptr);
        pizza = pizza::runState().game.Holder;
    }

    Vec3 at() const { return pizza->transform.position(); }
    eng::BoxCollider* box() const { return pizza->getComponent<eng::BoxCollider>(); }
    eng::BoxCollider* top() const { return get<eng::BoxCollider>("BoxTop"); }
    Vec3 topCentre() const { return findAny("BoxTop")->transform.position(); }
    bool shown(const char* name) const { return find(name) != nullptr; }
    // Into the box and settled.
    void packIn() {
        dragWorld(at(), {1.3f, -1.9f, 0}, 0.5f);
        run(1.05f);
    }

    Packing* stage = nullptr;
    eng::Handle<eng::SceneObject> pizza;
};

TEST_F(PackingTest, PizzaIsLaidOutBesideTheBoxAndDraggable) {
    EXPECT_NEAR(at().x, -2.38f, 1e-4f);
    EXPECT_NEAR(at().y, -2.79f, 1e-4f);
    EXPECT_NEAR(pizza->transform.localScale.x, 0.8f, 1e-4f);
    ASSERT_NE(pizza->getComponent<PackingDrag>(), nullptr);
    ASSERT_NE(box(), nullptr);
    EXPECT_TRUE(box()->enabled());
    EXPECT_TRUE(shown("Indicator"));
    for (const char* hidden : {"TappingIndicator", "BoxLid", "NextBtn", "WellDone"}) EXPECT_FALSE(shown(hidden)) << hidden;
    EXPECT_FALSE(top()->enabled());
}

TEST(PackingDropZone, EdgesAreStrict) {
    struct Case {
        Vec3 p;
        bool in;
    } cases[] = {
        {{-0.61f, -2, 0}, false}, {{-0.6f, -2, 0}, true},   {{3.26f, -2, 0}, false}, {{3.25f, -2, 0}, true},
        {{1, -0.6f, 0}, false},   {{1, -0.61f, 0}, true},   {{1, -3.09f, 0}, false}, {{1, -3.08f, 0}, true},
    };
    for (auto c : cases) EXPECT_EQ(PackingDrag::inBox(c.p), c.in) << c.p.x << ", " << c.p.y;
}

TEST_F(PackingTest, ReleasedOutsideItGlidesBackAtFiveWithItsColliderOff) {
    Vec3 home = at();
    Vec3 edge{-0.63f, -2.0f, 0};  // just left of the open box
    dragWorld(home, edge, 0.5f);
    ASSERT_NE(pizza->getComponent<PackingDrag>(), nullptr);  // not dropped
    EXPECT_FALSE(box()->enabled());
    float distance = (edge - home).length();
    float back = distance / 5;
    run(back - 0.05f);
    EXPECT_FALSE(box()->enabled());
    run(0.1f);
    EXPECT_TRUE(box()->enabled());
    EXPECT_NEAR(at().x, home.x, 1e-3f);
    EXPECT_NEAR(at().y, home.y, 1e-3f);
    // The draw layers were never changed.
    for (auto* sr : pizza->findAllInTree<eng::SpriteRenderer>(true)) EXPECT_EQ(sr->sortingLayer, "Default");
}

TEST_F(PackingTest, DragThroughTheBoxDropsAtOnceAndSettles) {
    Vec3 from = at();
    pressWorld(from);
    int steps = 0;
    while (pizza->getComponent<PackingDrag>() && steps < 120) {
        moveWorld(eng::lerp(from, Vec3{4.5f, 2.5f, 0}, float(++steps) / 60));
    }
    ASSERT_EQ(pizza->getComponent<PackingDrag>(), nullptr);
    EXPECT_EQ(box(), nullptr);
    EXPECT_TRUE(PackingDrag::inBox(eng::lerp(from, Vec3{4.5f, 2.5f, 0}, float(steps) / 60)));
    EXPECT_FALSE(PackingDrag::inBox(eng::lerp(from, Vec3{4.5f, 2.5f, 0}, float(steps - 1) / 60)));
    EXPECT_FALSE(shown("Indicator"));
    // The finger goes on out of the box; the pizza no longer follows it.
    for (int i = 0; i < 20; ++i) moveWorld({4.5f, 2.5f, 0});
    releaseWorld({4.5f, 2.5f, 0});
    EXPECT_TRUE(PackingDrag::inBox(at()));
    // A tap on the box top while the pizza settles does nothing.
    tapWorld(topCentre());
    EXPECT_FALSE(shown("BoxLid"));
    EXPECT_FALSE(shown("TappingIndicator"));
    run(1.0f);
    EXPECT_NEAR(at().x, 1.33f, 1e-3f);
    EXPECT_NEAR(at().y, -2.17f, 1e-3f);
    EXPECT_NEAR(pizza->transform.localScale.x, 0.6f, 1e-3f);
    EXPECT_TRUE(top()->enabled());
    EXPECT_TRUE(shown("TappingIndicator"));
}

TEST_F(PackingTest, BoxTopClosesTheBoxOnceThenNextLeads) {
    packIn();
    EXPECT_FALSE(shown("NextBtn"));
    size_t clicks = 0;
    tapWorld(topCentre());
    for (auto& c : clipsPlayed()) clicks += c == "buttonClick";
    EXPECT_TRUE(shown("BoxLid"));
    EXPECT_FALSE(shown("BoxTop"));
    EXPECT_FALSE(shown("TappingIndicator"));
    EXPECT_TRUE(shown("NextBtn"));
    EXPECT_TRUE(shown("WellDone")) << "a \"well done\" as the other stages have";
    run(0.1f);
    EXPECT_FALSE(pizza);  // the pizza ends its life in the box
    auto sounds = clipsPlayed();
    for (int i = 0; i < 3; ++i) tapWorld(topCentre());  // the box stays shut
    EXPECT_EQ(clipsPlayed(), sounds);
    tapUi("NextBtn");
    run(1.1f);
    EXPECT_EQ(currentScene(), "8.Packing");
    run(0.2f);
    EXPECT_EQ(currentScene(), "7.Spinwheel");  // build index 8
    EXPECT_GE(clicks, 2u);  // the drag's press and the tap
}

}  // namespace
