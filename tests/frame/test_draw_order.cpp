// The draw list's order: the world's renderers by draw layer, then order, then
// creation; the canvases by their order. The order is worked out again only
// when it can have changed (a renderer or canvas comes or goes, a layer or an
// order changes); moving, hiding or recolouring keeps last frame's.
#include <algorithm>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "SceneTest.h"
#include "render/DrawSystem.h"
#include "render/Sprites.h"
#include "scene/Assets.h"
#include "ui/Ui.h"

namespace pizza::test {
namespace {

// Each test changes sprites or canvases laid over a loaded scene, rebuilds the draw list, and
// compares two things: the letters of its own pictures in the order drawn, and a running count of
// sorts. Names starting with "order test " tell these pictures from the scene's. Building the list
// is what brings the order up to date, so a count is read before the change and again after the
// draw.
class DrawOrder : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        load("2.CashierScene");
        run(0.5f);
        for (const char* name : {"A", "B", "C"}) sprites.push_back(sprite(name));
    }
    // The name must end in a single character, as drawn() reads only the last one. The new sprite
    // is not added to `sprites`; SetUp does that for its own three.
    eng::SpriteRenderer* sprite(const std::string& name) {
        eng::SceneObject* go = world().createObject("order test " + name);
        auto* sr = go->addComponent<eng::SpriteRenderer>();
        sr->sprite = engine().assets().pixelSprite("order test " + name, 4, 4, {0.5f, 0.5f}, 100);
        return sr;
    }
    eng::SceneObject* canvasWithImage(const std::string& name, int order) {
        eng::SceneObject* go = world().createObject("order test canvas " + name);
        go->addComponent<eng::Canvas>()->sortingOrder = order;
        eng::SceneObject* im = world().createObject("order test image " + name, go);
        im->addComponent<eng::RectTransform>()->size = {100, 100};
        im->addComponent<eng::Image>()->sprite = engine().assets().pixelSprite("order test image " + name, 4, 4, {0.5f, 0.5f}, 100);
        return go;
    }
    // The test's own pictures in the order drawn, by the letter after "order test ".
    std::string drawn() {
        eng::DrawList list;
        // A sort that is due happens in here, so calling this is also what moves the sort
        // counters.
        engine().draw().build(list, 1280, 720);
        std::string out;
        for (auto& item : list.items)
            if (auto* s = std::get_if<eng::DrawSprite>(&item); s && s->sprite->name.rfind("order test ", 0) == 0)
                out += s->sprite->name.back();
        return out;
    }
    std::vector<eng::SpriteRenderer*> sprites;
};

TEST_F(DrawOrder, AChangeOfOrderRedrawsInTheNewOrderAndNothingElseSortsAgain) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string order;
        bool sorts;
    };
    eng::SpriteRenderer *a = sprites[0], *b = sprites[1], *c = sprites[2];
    // The cases build on each other and cannot be reordered. From ABC, A at order 3 falls behind B
    // and C (BCA); B's later layer outranks A's order (CAB); A's earlier layer puts it first
    // despite its 3 (ACB); D, newest in the default layer, follows C (ACDB). `c` dangles once its
    // case has destroyed it.
    const std::vector<Case> cases = {
        {"creation order", [] {}, "ABC", false},
        {"nothing changed", [] {}, "ABC", false},
        {"moved, recoloured", [&] { a->transform().localPosition.x = 1; b->color.g = 0.5f; }, "ABC", false},
        {"hidden", [&] { b->sceneObject().setActive(false); }, "AC", false},
        {"shown again", [&] { b->sceneObject().setActive(true); }, "ABC", false},
        {"a higher order", [&] { a->sortingOrder = 3; }, "BCA", true},
        {"the same order again", [] {}, "BCA", false},
        {"a later layer", [&] { b->sortingLayer = "DragLayer"; }, "CAB", true},
        {"an earlier layer", [&] { a->sortingLayer = "Background"; }, "ACB", true},
        {"a new sprite", [&] { sprite("D"); }, "ACDB", true},
        {"a destroyed one", [&] { world().destroyNow(&c->sceneObject()); }, "ADB", true},
        {"back to one layer and order", [&] { a->sortingLayer = b->sortingLayer = "Default"; a->sortingOrder = 0; }, "ABD", true},
    };
    // Takes the sort that the sprites made in SetUp call for, so that the first case can expect
    // none.
    drawn();
    for (const Case& k : cases) {
        size_t before = engine().draw().worldSorts();
        k.change();
        EXPECT_EQ(drawn(), k.order) << k.what;
        EXPECT_EQ(engine().draw().worldSorts() > before, k.sorts) << k.what;
        EXPECT_EQ(drawn(), k.order) << k.what << ", the next frame";
    }
}

TEST_F(DrawOrder, CanvasesDrawByTheirOrderSortedOnlyWhenOneChanges) {
    // These would otherwise add their letters A, B and C to what drawn() returns.
    for (auto* s : sprites) world().destroyNow(&s->sceneObject());
    // Above every canvas of the scene, so that the hit below is the test's own.
    eng::SceneObject* x = canvasWithImage("X", 1000);
    eng::SceneObject* y = canvasWithImage("Y", 1001);
    EXPECT_EQ(drawn(), "XY");
    // Read after a draw, so the sort for the two new canvases is already counted.
    size_t sorts = engine().uiLayout().sorts();
    x->setActive(false);
    EXPECT_EQ(drawn(), "Y");
    x->setActive(true);
    EXPECT_EQ(drawn(), "XY");
    step(3);
    EXPECT_EQ(engine().uiLayout().sorts(), sorts) << "nothing changed the canvases' order";
    x->getComponent<eng::Canvas>()->sortingOrder = 1002;
    EXPECT_EQ(drawn(), "YX");
    EXPECT_EQ(engine().uiLayout().sorts(), sorts + 1);
    y->getComponent<eng::Canvas>()->sortingOrder = 1002;
    EXPECT_EQ(drawn(), "XY") << "a tie keeps the order they were made in";
    eng::Vec2 middle{640, 360};
    // With both at 1002, Y is drawn last and so lies on top; the hit must be its image, the
    // canvas's only child.
    EXPECT_EQ(engine().uiLayout().hit(middle, 1280, 720), y->child(0)) << "the hit follows the drawn order";
}

}  // namespace
}  // namespace pizza::test
