// Sliced sprites: drawn at a size of their own, as a left cap, a stretched
// middle and a right cap of one picture, so a bar can grow from nothing.
#include <gtest/gtest.h>

#include <variant>

#include "EngineTest.h"
#include "render/DrawSystem.h"
#include "render/Sprites.h"
#include "scene/Assets.h"

namespace {

// Checks the draw list that a sliced sprite yields at several widths. The fixture sets up a main
// camera and a bar 100 by 26 pixels; each test changes the bar's width, and pieces() then builds a
// fresh draw list and picks out the bar's parts. Sizes on screen are compared through ppu, and
// bounds() is checked in world units.
class SlicedSprite : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::SceneObject* cam = world().createObject("Cam");
        cam->tag = "MainCamera";
        cam->transform.localPosition = {0, 0, -10};
        cam->addComponent<eng::Camera>();
        eng::SceneObject* go = world().createObject("Bar");
        bar = go->addComponent<eng::SpriteRenderer>();
        bar->sprite = engine().assets().pixelSprite("bar", 100, 26, {0, 0.5f}, 100);
        bar->drawMode = "Sliced";
        bar->slice = 13;
        bar->size = {0, 0.26f};
    }
    // Builds the list directly, without stepping a frame, so a width set just before the call
    // already counts. Items of other kinds or with another sprite are skipped, and draw order is
    // kept.
    std::vector<eng::DrawSprite> pieces() {
        eng::DrawList list;
        engine().draw().build(list, 1280, 720);
        std::vector<eng::DrawSprite> out;
        for (auto& item : list.items)
            if (auto* s = std::get_if<eng::DrawSprite>(&item); s && s->sprite == bar->sprite.get()) out.push_back(*s);
        return out;
    }
    eng::SpriteRenderer* bar = nullptr;
    const float ppu = 720 / 6.8f;
};

TEST_F(SlicedSprite, CapsKeepTheirWidthAndTheMiddleStretches) {
    // With ppu at about 105.9, the 26-pixel height is drawn 27.5 pixels high, so a 13-pixel cap
    // becomes about 13.8 wide.
    float height = 0.26f * ppu, cap = 13 * height / 26;
    for (float w : {0.5f, 1.34f, 3.f}) {
        SCOPED_TRACE(w);
        bar->size.x = w;
        auto p = pieces();
        ASSERT_EQ(p.size(), 3u);
        EXPECT_NEAR(p[0].at.x, 640, 0.5f);  // the pivot is the left end
        EXPECT_NEAR(p[0].size.x, cap, 1.f);
        EXPECT_NEAR(p[2].size.x, cap, 1.f);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(p[i].size.y, height, 1e-3f);
            EXPECT_EQ(p[i].whole.x, p[0].whole.x);  // one picture, whatever the width
            if (i > 0) {
                EXPECT_EQ(p[i].at.x, p[i - 1].at.x + p[i - 1].size.x);  // no seam
                // Neighbouring pieces also meet in the source picture, so no part of it is skipped
                // or repeated.
                EXPECT_NEAR(p[i].part.x, p[i - 1].part.x + p[i - 1].part.w, 1e-6f);
            }
        }
        EXPECT_NEAR(p[2].at.x + p[2].size.x - p[0].at.x, w * ppu, 1.f);
        eng::Bounds b = bar->bounds();
        EXPECT_NEAR(b.max.x - b.min.x, w, 1e-4f);
    }
}

TEST_F(SlicedSprite, NarrowerThanItsCapsTheyShrinkAndNothingIsDrawnAtZero) {
    // This is about 10.6 pixels on screen, less than the 27.5 that two full caps need.
    bar->size.x = 0.1f;
    auto p = pieces();
    float total = 0;
    for (auto& d : p) total += d.size.x;
    EXPECT_NEAR(total, 0.1f * ppu, 1.f);
    bar->size.x = 0;
    EXPECT_TRUE(pieces().empty());
    EXPECT_TRUE(bar->bounds().empty);
}

}  // namespace
