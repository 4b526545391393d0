// An element's rectangle asked for alone (the way a hint finds its button) is
// the one the layout of its whole canvas gives it, in every built scene, on
// screens from 4:3 to 21:9.
#include "FrameTest.h"

#include "render/DrawSystem.h"
#include "ui/Ui.h"

namespace pizza::test {
namespace {

class UiRects : public FrameTest {};

TEST_F(UiRects, AnElementAloneIsWhereItsCanvasLaysItOut) {
    startAsReturningPlayer();
    const std::pair<int, int> screens[] = {{960, 720}, {1280, 720}, {1600, 720}, {1680, 720}};
    int compared = 0;
    for (const std::string& scene : engine().scenes().buildList()) {
        if (!engine().assets().exists("scenes/" + scene + ".json")) continue;
        load(scene);
        run(1.5f);  // things moved in, buttons pulsing
        for (eng::Canvas* canvas : world().all<eng::Canvas>()) {
            if (!canvas->isActiveAndEnabled()) continue;
            for (auto [w, h] : screens)
                engine().uiLayout().forEachRect(
                    *canvas, w, h,
                    [&, w = w, h = h](eng::SceneObject& go, const eng::UiRect& laid) {
                        // Only elements under this one canvas: with two, the later one's layout counts.
                        int canvases = 0;
                        for (eng::SceneObject* g = &go; g; g = g->parent()) canvases += g->getComponent<eng::Canvas>() != nullptr;
                        if (canvases != 1) return;
                        eng::UiRect alone;
                        ASSERT_TRUE(engine().uiLayout().rectOf(go, w, h, alone)) << scene << " " << go.name();
                        EXPECT_EQ(alone.box.x, laid.box.x) << scene << " " << go.name() << " at " << w << "x" << h;
                        EXPECT_EQ(alone.box.y, laid.box.y) << scene << " " << go.name();
                        EXPECT_EQ(alone.box.w, laid.box.w) << scene << " " << go.name();
                        EXPECT_EQ(alone.box.h, laid.box.h) << scene << " " << go.name();
                        EXPECT_EQ(alone.angle, laid.angle) << scene << " " << go.name();
                        EXPECT_EQ(alone.pivot, laid.pivot) << scene << " " << go.name();
                        EXPECT_EQ(alone.textScale, laid.textScale) << scene << " " << go.name();
                        ++compared;
                    },
                    false);
        }
        if (HasFailure()) return;
    }
    EXPECT_GT(compared, 100);  // the scenes have their buttons and texts
}

}  // namespace
}  // namespace pizza::test
