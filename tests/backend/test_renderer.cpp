// SdlRenderer through the headless platform's software renderer: what lands on
// which pixels, tint, fills, rotation sense, caches and uploads, text, PNGs.
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "BackendTestUtil.h"
#include "backend/headless/HeadlessPlatform.h"
#include "backend/sdl/SdlRenderer.h"
#include "backend/sdl/SvgRaster.h"
#include "core/Log.h"

using namespace eng;
using namespace testutil;

namespace {

constexpr int kW = 200, kH = 200;
const RGBA kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255}, kGreen{0, 255, 0, 255};

// 40x40 art: left half red, right half blue.
const char* kHalves = "<rect width=\"20\" height=\"40\" fill=\"#ff0000\"/><rect x=\"20\" width=\"20\" height=\"40\" fill=\"#0000ff\"/>";
const char* kWhite = "<rect width=\"40\" height=\"40\" fill=\"#ffffff\"/>";

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::get().setQuiet(true);
        platform.setDrawing(true);
        ASSERT_NE(platform.renderer(), nullptr);
        r = platform.sdlRenderer();
    }
    DrawList list() const {
        DrawList l;
        l.clear = {0, 0, 0, 1};
        l.width = kW;
        l.height = kH;
        return l;
    }
    PixelImage frame(const DrawList& l) {
        r->draw(l);
        auto img = r->readPixels();
        EXPECT_TRUE(img.has_value());
        return img ? *img : PixelImage{};
    }
    int lit(const PixelImage& img, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
                RGBA p = pixel(img, x, y);
                if (p[0] + p[1] + p[2] > 60) ++n;
            }
        return n;
    }

    HeadlessPlatform platform{HeadlessOptions{PC_TEST_ASSET_DIR, "", kW, kH}};
    SdlRenderer* r = nullptr;
};

SdlRendererOptions turnOptions(bool polygons) {
    SdlRendererOptions o;
    o.fontBytes = {0};  // no text in these
    o.polygonTurns = polygons;
    return o;
}

struct Probe {
    int x, y;
    RGBA want;
};
struct SpriteCase {
    const char* name;
    Vec2 pivot;
    Vec2 size;
    float angle;
    FillMethod fill;
    float amount;
    std::vector<Probe> probes;
};

// A sprite drawn over a box of the screen, faded and turned as asked.
DrawItem at(const Sprite& sp, RectF box, float alpha = 1, float angle = 0) {
    DrawSprite d;
    d.sprite = &sp;
    d.at = {box.x + box.w / 2, box.y + box.h / 2};
    d.size = {box.w, box.h};
    d.color = {1, 1, 1, alpha};
    d.angle = angle;
    return DrawItem(d);
}

// How many pixels of two frames differ by more than the tolerance.
int pixelsDiffering(const PixelImage& want, const PixelImage& got, int tolerance) {
    int differ = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) differ += !near(pixel(want, x, y), pixel(got, x, y), tolerance);
    return differ;
}

}  // namespace

// The sprite is drawn with its pivot at (100, 100) in every case, through both
// ways of turning a sprite (SDL_RenderCopyExF and textured polygons).
TEST_F(RendererTest, SpriteGeometry) {
    const std::vector<SpriteCase> cases = {
        {"pivot centre", {0.5f, 0.5f}, {40, 40}, 0, FillMethod::None, 1,
         {{85, 100, kRed}, {115, 100, kBlue}, {100, 75, kBlack}, {100, 125, kBlack}, {75, 100, kBlack}}},
        {"pivot bottom-left", {0, 0}, {40, 40}, 0, FillMethod::None, 1,
         {{110, 80, kRed}, {130, 80, kBlue}, {110, 110, kBlack}, {90, 80, kBlack}, {110, 55, kBlack}}},
        {"scaled up", {0.5f, 0.5f}, {80, 80}, 0, FillMethod::None, 1,
         {{65, 70, kRed}, {135, 130, kBlue}, {55, 100, kBlack}}},
        {"flipped in x about the pivot", {0, 0.5f}, {-40, 40}, 0, FillMethod::None, 1,
         {{90, 100, kRed}, {70, 100, kBlue}, {110, 100, kBlack}}},
        {"flipped in y about the pivot", {0.5f, 0}, {40, -40}, 0, FillMethod::None, 1,
         {{90, 120, kRed}, {110, 120, kBlue}, {90, 80, kBlack}}},
        {"90 degrees turns counter-clockwise", {0, 0.5f}, {40, 40}, 90, FillMethod::None, 1,
         {{100, 90, kRed}, {100, 70, kBlue}, {100, 110, kBlack}, {130, 100, kBlack}}},
        {"flipped in x, then turned clockwise", {0.3f, 0.8f}, {-50, 70}, -90, FillMethod::None, 1,
         {{80, 105, kRed}, {80, 80, kBlue}, {110, 100, kRed}, {60, 100, kRed}, {100, 120, kBlack}, {40, 100, kBlack}}},
        {"horizontal fill keeps the left", {0.5f, 0.5f}, {40, 40}, 0, FillMethod::Horizontal, 0.5f,
         {{85, 100, kRed}, {115, 100, kBlack}}},
        {"horizontal fill of a flipped sprite", {0.5f, 0.5f}, {-40, 40}, 0, FillMethod::Horizontal, 0.5f,
         {{115, 100, kRed}, {85, 100, kBlack}}},
        {"vertical fill keeps the bottom", {0.5f, 0.5f}, {40, 40}, 0, FillMethod::Vertical, 0.5f,
         {{85, 110, kRed}, {115, 110, kBlue}, {85, 90, kBlack}}},
        {"vertical fill with a turn", {0.5f, 0.5f}, {40, 40}, 90, FillMethod::Vertical, 0.5f,
         {{110, 110, kRed}, {110, 90, kBlue}, {90, 110, kBlack}, {90, 90, kBlack}}},
        {"radial quarter: bottom towards the left", {0.5f, 0.5f}, {40, 40}, 0, FillMethod::Radial360, 0.25f,
         {{88, 112, kRed}, {88, 88, kBlack}, {112, 88, kBlack}, {112, 112, kBlack}}},
        {"radial three quarters", {0.5f, 0.5f}, {40, 40}, 0, FillMethod::Radial360, 0.75f,
         {{88, 112, kRed}, {88, 88, kRed}, {112, 88, kBlue}, {112, 112, kBlack}}},
        {"empty fill draws nothing", {0.5f, 0.5f}, {40, 40}, 0, FillMethod::Horizontal, 0,
         {{85, 100, kBlack}, {115, 100, kBlack}}},
    };
    for (bool polygons : {false, true}) {
    SCOPED_TRACE(polygons ? "polygon turns" : "copy turns");
    SdlRenderer rr(r->sdl(), turnOptions(polygons));
    uint64_t uid = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite sp = svgSprite(kHalves, 40, 40, uid++);
        sp.pivot = c.pivot;
        DrawList l = list();
        DrawSprite d;
        d.sprite = &sp;
        d.at = {100, 100};
        d.size = c.size;
        d.angle = c.angle;
        d.fill = c.fill;
        d.fillAmount = c.amount;
        l.items.push_back(d);
        rr.draw(l);
        PixelImage img = *rr.readPixels();
        for (const Probe& p : c.probes) {
            RGBA got = pixel(img, p.x, p.y);
            EXPECT_TRUE(near(got, p.want, 12)) << "at " << p.x << "," << p.y << " got " << str(got) << " want "
                                               << str(p.want);
        }
    }
    }
}

// Odd angles, flips and fills: the two turning paths agree but for edge pixels.
TEST_F(RendererTest, TurningPathsAgree) {
    struct Case {
        float angle;
        Vec2 size;
        FillMethod fill;
        float amount;
    };
    const Case cases[] = {{30, {60, 40}, FillMethod::None, 1},
                          {-90, {-50, 70}, FillMethod::None, 1},
                          {-135, {-50, 70}, FillMethod::Horizontal, 0.7f},
                          {200, {40, -40}, FillMethod::Vertical, 0.4f}};
    SdlRenderer copy(r->sdl(), turnOptions(false)), poly(r->sdl(), turnOptions(true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        Sprite sp = svgSprite(kHalves, 40, 40, 7);
        sp.pivot = {0.3f, 0.8f};
        DrawList l = list();
        DrawSprite d;
        d.sprite = &sp;
        d.at = {100, 100};
        d.size = c.size;
        d.angle = c.angle;
        d.fill = c.fill;
        d.fillAmount = c.amount;
        l.items.push_back(d);
        copy.draw(l);
        PixelImage a = *copy.readPixels();
        poly.draw(l);
        PixelImage b = *poly.readPixels();
        // SDL's software copy turns whole-pixel rectangles, so its edges may
        // land two pixels off: a pixel differs when nothing within two pixels
        // of it in the other image is alike. A wrong turn or flip differs in
        // about half the picture.
        auto alike = [&](const PixelImage& p, int x, int y, RGBA want) {
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (near(pixel(p, x + dx, y + dy), want, 40)) return true;
            return false;
        };
        int drawn = 0, differ = 0;
        for (int y = 2; y + 2 < kH; ++y)
            for (int x = 2; x + 2 < kW; ++x) {
                RGBA pa = pixel(a, x, y), pb = pixel(b, x, y);
                drawn += pa != kBlack || pb != kBlack;
                differ += !alike(b, x, y, pa) || !alike(a, x, y, pb);
            }
        EXPECT_GT(drawn, 500);
        EXPECT_LT(differ, drawn / 10) << differ << " of " << drawn;
    }
}



TEST_F(RendererTest, TintAndAlphaMultiplyTheArt) {
    // White art tinted (1, 0.5, 0) at half alpha over black: every fill path.
    const Color tintColor{1, 0.5f, 0, 0.5f};
    const RGBA want{128, 64, 0, 255};
    for (FillMethod fill : {FillMethod::None, FillMethod::Horizontal, FillMethod::Radial360}) {
        SCOPED_TRACE(int(fill));
        Sprite sp = svgSprite(kWhite, 40, 40, 100);
        DrawList l = list();
        DrawSprite d;
        d.sprite = &sp;
        d.at = {100, 100};
        d.size = {40, 40};
        d.color = tintColor;
        d.fill = fill;
        d.fillAmount = 0.9f;
        l.items.push_back(d);
        RGBA got = pixel(frame(l), 90, 110);
        EXPECT_TRUE(near(got, want, 6)) << str(got);
    }
}

TEST_F(RendererTest, RectanglesFillTheirBoxAndRoundTheirCorners) {
    DrawList l = list();
    l.items.push_back(DrawRect{{50, 60, 40, 20}, {0, 1, 0, 1}, 0});
    l.items.push_back(DrawRect{{100, 100, 60, 60}, {0, 1, 0, 1}, 15});
    l.items.push_back(DrawRect{{20, 150, 20, 20}, {1, 0, 0, 1}, 0});
    l.items.push_back(DrawRect{{20, 150, 20, 20}, {0, 0, 1, 0.5f}, 0});  // half over red
    PixelImage img = frame(l);
    const std::vector<Probe> probes = {
        {50, 60, kGreen},  {89, 79, kGreen},  {49, 70, kBlack},  {90, 70, kBlack}, {70, 80, kBlack},
        {70, 59, kBlack},  {101, 101, kBlack}, {158, 158, kBlack}, {130, 130, kGreen}, {100, 130, kGreen},
        {130, 100, kGreen}, {30, 160, {128, 0, 127, 255}},
    };
    for (const Probe& p : probes) {
        RGBA got = pixel(img, p.x, p.y);
        EXPECT_TRUE(near(got, p.want, 4)) << "at " << p.x << "," << p.y << " got " << str(got);
    }
}

TEST_F(RendererTest, PixelImageUploadsOnlyWhenItsVersionChanges) {
    auto img = std::make_shared<PixelImage>();
    img->width = img->height = 4;
    img->rgba.assign(4 * 4 * 4, 0);
    auto paint = [&](uint8_t r8, uint8_t g8) {
        for (size_t i = 0; i < img->rgba.size(); i += 4) {
            img->rgba[i] = r8;
            img->rgba[i + 1] = g8;
            img->rgba[i + 3] = 255;
        }
    };
    paint(255, 0);
    Sprite sp;
    sp.name = "test/paint";
    sp.pixels = img;
    sp.widthPx = sp.heightPx = 4;
    sp.uid = 200;
    DrawList l = list();
    DrawSprite d;
    d.sprite = &sp;
    d.at = {100, 100};
    d.size = {40, 40};
    l.items.push_back(d);
    l.items.push_back(d);  // the same layer twice in a frame: still one upload

    const uint64_t before = r->stats().pixelUploads;
    EXPECT_TRUE(near(pixel(frame(l), 100, 100), kRed));
    frame(l);
    EXPECT_EQ(r->stats().pixelUploads - before, 1u);

    paint(0, 255);  // changed without a new version: the old pixels stay
    EXPECT_TRUE(near(pixel(frame(l), 100, 100), kRed));
    EXPECT_EQ(r->stats().pixelUploads - before, 1u);

    ++img->version;
    EXPECT_TRUE(near(pixel(frame(l), 100, 100), kGreen));
    frame(l);
    EXPECT_EQ(r->stats().pixelUploads - before, 2u);
}

// A load lets go of the textures of paint and pixel images the new scene
// does not name (their images may live on for a later scene), but not of one
// the frame before drew; drawn again, such an image is uploaded again.
TEST_F(RendererTest, ALoadLetsGoOfPixelTexturesTheSceneDoesNotName) {
    struct Layer {
        std::shared_ptr<PixelImage> img = std::make_shared<PixelImage>();
        Sprite sp;
    };
    Layer layers[3];  // named by the next scene, drawn in the frame before the load, neither
    for (size_t i = 0; i < 3; ++i) {
        Layer& l = layers[i];
        l.img->width = l.img->height = 4;
        l.img->rgba.assign(4 * 4 * 4, 255);
        l.sp.name = "test/paint";
        l.sp.pixels = l.img;
        l.sp.widthPx = l.sp.heightPx = 4;
        l.sp.uid = 210 + i;
    }
    auto drawing = [&](std::initializer_list<size_t> which) {
        DrawList l = list();
        for (size_t i : which) {
            DrawSprite d;
            d.sprite = &layers[i].sp;
            d.at = {100, 100};
            d.size = {40, 40};
            l.items.push_back(d);
        }
        return l;
    };
    frame(drawing({0, 1, 2}));
    frame(drawing({1}));
    DrawSprite named;
    named.sprite = &layers[0].sp;
    named.size = {40, 40};
    r->prepare({named}, true);
    for (auto [i, uploads] : {std::pair<size_t, uint64_t>{0, 0}, {1, 0}, {2, 1}}) {
        const uint64_t before = r->stats().pixelUploads;
        frame(drawing({i}));
        EXPECT_EQ(r->stats().pixelUploads - before, uploads) << "layer " << i;
    }
}

// What opaque art drawn above hides is not drawn, or drawn only as far as it
// shows; the frame is the one drawing everything gives, to the pixel.
TEST_F(RendererTest, WhatOpaqueArtAboveHidesIsNotDrawn) {
    Sprite back = svgSprite(kHalves, 40, 40, 901);
    Sprite cover = svgSprite("<rect width=\"100\" height=\"100\" fill=\"#ffffff\"/>", 100, 100, 902);
    // Opaque only in its middle: a green square inside a clear 20 px border.
    Sprite framed = svgSprite("<rect x=\"20\" y=\"20\" width=\"60\" height=\"60\" fill=\"#00ff00\"/>", 100, 100, 903);
    // Opaque on its left half only (a curtain's half, drawn mirrored for the other).
    Sprite leftHalf = svgSprite("<rect width=\"50\" height=\"100\" fill=\"#0000ff\"/>", 100, 100, 905);
    Sprite cornered = cover;  // the same art, turning about its top-left corner
    cornered.pivot = {0, 1};
    auto img = std::make_shared<PixelImage>();
    img->width = img->height = 4;
    img->rgba.assign(4 * 4 * 4, 255);
    Sprite paint;
    paint.name = "test/paint";
    paint.pixels = img;
    paint.widthPx = paint.heightPx = 4;
    paint.uid = 904;
    auto mirrored = [&](const Sprite& sp, RectF box) {
        DrawItem item = at(sp, box);
        std::get<DrawSprite>(item).size.x *= -1;
        return item;
    };
    const RectF screen{0, 0, kW, kH}, past{-10, -10, kW + 20, kH + 20};
    // `filled`: the screens of pixels drawn over (what is drawn, as far as it
    // is on the screen); -1: not asked (a turned shape is only estimated).
    struct Case {
        const char* name;
        std::vector<DrawItem> items;
        uint64_t hidden, clipped, uploads;
        double filled;
    };
    const std::vector<Case> cases = {
        {"a cover past the screen's edges", {at(back, screen), at(cover, past)}, 1, 0, 0, 1},
        {"a curtain's two halves with a gap between", {at(back, screen), at(cover, {-10, 0, 100, kH}), at(cover, {110, 0, 100, kH})}, 0, 1, 0, 1},
        {"an opaque rectangle over its top", {at(back, screen), DrawRect{{0, 0, kW, 120}, {0, 0, 0, 1}, 0}}, 0, 1, 0, 1},
        {"a translucent cover", {at(back, screen), at(cover, past, 0.5f)}, 0, 0, 0, 2},
        // Turned, a cover hides what lies inside the upright rectangle inside it.
        {"a turned cover", {at(back, {50, 50, 100, 100}), at(cover, {-50, -50, 300, 300}, 1, 10)}, 1, 0, 0, -1},
        {"a cover turned the other way", {at(back, {50, 50, 100, 100}), at(cover, {-50, -50, 300, 300}, 1, -10)}, 1, 0, 0, -1},
        {"a quarter-turned cover's middle", {at(back, {75, 75, 50, 50}), at(cover, {0, 0, 200, 200}, 1, 45)}, 1, 0, 0, -1},
        {"what lies in a quarter-turned cover's corners",
         {at(back, {5, 5, 24, 24}), at(back, {5, 171, 24, 24}), at(cover, {0, 0, 200, 200}, 1, 45)}, 0, 0, 0, -1},
        // Its opaque middle swings about the pivot with the turn: the back
        // sits where a turn the other way would leave it showing.
        {"a cover turned about its top-left corner",
         {at(back, {155, 25, 25, 25}), [&] {
              DrawSprite d = std::get<DrawSprite>(at(cornered, {0, 0, 100, 100}, 1, 30));
              d.at = {100, 20};
              return DrawItem(d);
          }()},
         1, 0, 0, -1},
        {"only the opaque middle of framed art hides",
         {at(back, {10, 10, 20, 20}), at(back, {90, 90, 20, 20}), at(framed, screen)}, 1, 0, 0, 1.01},
        {"a hidden pixel image is still uploaded", {at(paint, {80, 80, 40, 40}), at(cover, past)}, 1, 0, 1, 1},
        {"a mirrored copy hides what is under its opaque half, mirrored",
         {at(back, {120, 20, 60, 60}), mirrored(leftHalf, {0, 0, 200, kH})}, 1, 0, 0, -1},
        {"the plain copy does not hide it", {at(back, {120, 20, 60, 60}), at(leftHalf, {0, 0, 200, kH})}, 0, 0, 0, -1},
        // Sparks at the screen's edge hide only the little of the screen they are on.
        {"a panel under sparks at the screen's edges", [&] {
             std::vector<DrawItem> items{at(back, screen), at(cover, {50, 50, 100, 100})};
             for (int k = 0; k < 9; ++k)
                 items.push_back(DrawRect{{k % 2 ? kW - 10.f : 0.f, 20.f * float(k), 10, 10}, {1, 1, 0, 1}, 0});
             return items;
         }(), 0, 1, 0, 1.02},
        // A dialog's panel with buttons around it: all of them would cut what
        // shows of the backdrop into too many pieces; the panel and most of
        // the buttons still hide (drawn whole, it would fill 1.73).
        {"a panel among buttons",
         {at(back, screen), at(cover, {66, 66, 68, 68}), at(cover, {0, 0, 64, 64}), at(cover, {136, 0, 64, 64}),
          at(cover, {0, 136, 64, 64}), at(cover, {136, 136, 64, 64}), at(cover, {68, 0, 64, 64}), at(cover, {68, 136, 64, 64})},
         0, 1, 0, 1.17},
    };
    SdlRendererOptions o;
    o.fontBytes = {0};
    o.drawShownParts = true;
    SdlRenderer skipping(r->sdl(), o);
    o.skipHidden = false;
    SdlRenderer all(r->sdl(), o);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList l = list();
        l.items = c.items;
        ++img->version;
        all.draw(l);
        PixelImage want = *all.readPixels();
        const RenderStats before = skipping.stats();
        skipping.draw(l);
        PixelImage got = *skipping.readPixels();
        EXPECT_EQ(skipping.stats().hiddenDraws - before.hiddenDraws, c.hidden);
        EXPECT_EQ(skipping.stats().clippedDraws - before.clippedDraws, c.clipped);
        EXPECT_EQ(skipping.stats().pixelUploads - before.pixelUploads, c.uploads);
        if (c.filled >= 0) {
            EXPECT_NEAR(skipping.stats().screensFilled - before.screensFilled, c.filled, 0.03);
        }
        EXPECT_EQ(pixelsDiffering(want, got, 2), 0);
    }
}

// Art with clear margins is drawn only over the box around its ink: the same
// frame, fewer pixels filled; art clear all over fills none.
TEST_F(RendererTest, ClearMarginsAreNotDrawn) {
    Sprite framed = svgSprite("<rect x=\"20\" y=\"30\" width=\"60\" height=\"40\" fill=\"#00ff00\"/>", 100, 100, 911);
    Sprite clear = svgSprite("<rect width=\"100\" height=\"100\" fill=\"#00ff00\" fill-opacity=\"0\"/>", 100, 100, 912);
    // Ink in two far corners: the box around it is the whole picture.
    Sprite corners = svgSprite("<rect width=\"20\" height=\"20\" fill=\"#00ff00\"/><rect x=\"80\" y=\"80\" width=\"20\" "
                               "height=\"20\" fill=\"#ff00ff\" fill-opacity=\"0.5\"/>", 100, 100, 913);
    SdlRendererOptions o;
    o.fontBytes = {0};
    o.cutClearMargins = true;
    SdlRenderer cutting(r->sdl(), o);
    o.cutClearMargins = false;
    SdlRenderer whole(r->sdl(), o);
    struct Case {
        const char* name;
        const Sprite* sprite;
        RectF box;
        double filled;  // by the cutting renderer, give or take the edge's cells
    };
    const Case cases[] = {
        {"framed art over the screen", &framed, {0, 0, kW, kH}, 0.6 * 0.4},
        {"framed art half off the screen", &framed, {100, 0, kW, kH}, 0.4 * 0.4},
        {"art clear all over", &clear, {0, 0, kW, kH}, 0},
        {"art inked in patches", &corners, {0, 0, kW, kH}, 2 * 0.24 * 0.24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList l = list();
        DrawSprite d;
        d.sprite = c.sprite;
        d.at = {c.box.x + c.box.w / 2, c.box.y + c.box.h / 2};
        d.size = {c.box.w, c.box.h};
        l.items = {d};
        whole.draw(l);
        PixelImage want = *whole.readPixels();
        const double before = cutting.stats().screensFilled;
        cutting.draw(l);
        PixelImage got = *cutting.readPixels();
        EXPECT_NEAR(cutting.stats().screensFilled - before, c.filled, 0.05);
        EXPECT_EQ(pixelsDiffering(want, got, 2), 0);
    }
}

// A dim behind a dialog over an opaque backdrop is folded into the backdrop
// where nothing else lies between them: the same frame for fewer pixels.
TEST_F(RendererTest, VeilsOverABackdropAreFoldedIntoIt) {
    Sprite back = svgSprite(kHalves, 40, 40, 931);
    Sprite panel = svgSprite("<rect width=\"100\" height=\"100\" fill=\"#30c030\"/>", 100, 100, 932);
    Sprite deco = svgSprite("<rect x=\"20\" y=\"20\" width=\"60\" height=\"60\" fill=\"#ffff00\" fill-opacity=\"0.5\"/>", 100, 100, 933);
    Sprite dim = svgSprite("<rect width=\"8\" height=\"8\" fill=\"#1e0e06\"/>", 8, 8, 934);  // flat: one colour
    const RectF screen{0, 0, kW, kH}, past{-10, -10, kW + 20, kH + 20};
    const DrawItem veilRect = DrawRect{past, {0.2f, 0.1f, 0.05f, 0.65f}, 0};
    struct Case {
        const char* name;
        std::vector<DrawItem> items;
        double mostFilled;  // by the folding renderer; 0: no fold, as much as the other
    };
    const std::vector<Case> cases = {
        {"a dialog's dim and panel", {at(back, screen), veilRect, at(panel, {50, 50, 100, 100})}, 1.05},
        {"a dim over art on the backdrop", {at(back, screen), at(deco, {20, 20, 100, 100}), at(dim, past, 0.65f)}, 1.55},
        {"a dim over turned art", {at(back, screen), at(panel, {40, 60, 120, 60}, 1, 30), at(dim, past, 0.65f)}, 1.6},
        {"a dialog over a dialog",
         {at(back, screen), veilRect, at(panel, {50, 50, 100, 100}), at(dim, past, 0.65f), at(panel, {60, 60, 80, 80})}, 1.2},
        // The top panel hides most of the one under it from its dim, however
        // many buttons lie on it.
        {"a dialog with buttons over a dialog", [&] {
             std::vector<DrawItem> items{at(back, screen), veilRect, at(panel, {50, 50, 100, 100}), at(dim, past, 0.65f),
                                         at(panel, {60, 60, 80, 80})};
             for (int b = 0; b < 9; ++b)
                 items.push_back(DrawRect{{64.f + 8 * float(b), 120, 6, 6}, {0.9f, 0.2f, 0.1f, 1}, 0});
             return items;
         }(), 1.22},
        {"a dim over a faded backdrop", {at(back, screen, 0.5f), veilRect}, 0},
        {"a dim over a backdrop short of the screen", {at(back, {0, 0, kW, kH - 20}), veilRect}, 0},
    };
    SdlRendererOptions o;
    o.fontBytes = {0};
    o.drawShownParts = true;
    o.foldVeils = true;
    SdlRenderer folding(r->sdl(), o);
    o.foldVeils = false;
    SdlRenderer plain(r->sdl(), o);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList l = list();
        l.clear = {0.3f, 0.5f, 0.7f, 1};  // shows where the backdrop does not cover
        l.items = c.items;
        double before = plain.stats().screensFilled;
        plain.draw(l);
        const double plainFilled = plain.stats().screensFilled - before;
        PixelImage want = *plain.readPixels();
        before = folding.stats().screensFilled;
        folding.draw(l);
        const double filled = folding.stats().screensFilled - before;
        PixelImage got = *folding.readPixels();
        if (c.mostFilled > 0) {
            EXPECT_LE(filled, c.mostFilled);
            EXPECT_GT(plainFilled, filled + 0.5);
        } else {
            EXPECT_NEAR(filled, plainFilled, 1e-6);
        }
        EXPECT_EQ(pixelsDiffering(want, got, 3), 0);
    }
}

// Opaque art drawn opaque is copied without blending; drawn faded, before or
// after, it still blends with what is under it.
TEST_F(RendererTest, OpaqueArtDrawnFadedStillBlends) {
    Sprite white = svgSprite("<rect width=\"100\" height=\"100\" fill=\"#ffffff\"/>", 100, 100, 921);
    auto frameOf = [&](float alpha) {
        DrawList l = list();
        l.items.push_back(DrawRect{{0, 0, kW, kH}, {1, 0, 0, 1}, 0});
        DrawSprite d;
        d.sprite = &white;
        d.at = {kW / 2.f, kH / 2.f};
        d.size = {kW, kH};
        d.color = {1, 1, 1, alpha};
        l.items.push_back(d);
        return frame(l);
    };
    for (float alpha : {0.5f, 1.f, 0.5f}) {
        SCOPED_TRACE(alpha);
        const RGBA want = alpha < 1 ? RGBA{255, 128, 128, 255} : RGBA{255, 255, 255, 255};
        EXPECT_TRUE(near(pixel(frameOf(alpha), kW / 2, kH / 2), want, 3));
    }
}

// A mesh draws the part of its texture its coordinates name: a quad over the
// left (red) half of a red | blue picture is red all over.
TEST_F(RendererTest, AMeshDrawsTheTexturePartItsCoordinatesName) {
    auto img = std::make_shared<PixelImage>();
    img->width = 8;
    img->height = 4;
    img->rgba.resize(8 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &img->rgba[size_t(4 * (y * 8 + x))];
            p[0] = x < 4 ? 255 : 0; p[1] = 0; p[2] = x < 4 ? 0 : 255; p[3] = 255;
        }
    Sprite sp;
    sp.name = "test/mesh";
    sp.pixels = img;
    sp.widthPx = 8;
    sp.heightPx = 4;
    sp.uid = 201;
    DrawList l = list();
    // Two triangles from (40,40) to (160,160), the picture's left half on them.
    l.meshVertices = {{{40, 40}, {0, 0}}, {{160, 40}, {0.5f, 0}}, {{40, 160}, {0, 1}}, {{160, 160}, {0.5f, 1}}, {{100, 100}, {0.25f, 0.5f}}};
    l.meshIndices = {0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0, 4};
    DrawMesh m;
    m.texture = &sp;
    m.vertexCount = 5;
    m.indexCount = 12;
    l.items.push_back(m);
    PixelImage out = frame(l);
    for (auto [x, y] : {std::pair{50, 50}, {150, 50}, {100, 100}, {150, 150}, {50, 150}})
        EXPECT_TRUE(near(pixel(out, x, y), kRed, 40)) << "at " << x << "," << y << " got " << str(pixel(out, x, y));
    EXPECT_TRUE(near(pixel(out, 20, 100), kBlack));
    // An index past the run's vertices draws nothing rather than reading beyond them.
    l.meshIndices[5] = 9;
    out = frame(l);
    EXPECT_TRUE(near(pixel(out, 100, 100), kBlack));
}

TEST_F(RendererTest, SvgRasterIsReusedWithinASizeStep) {
    Sprite sp = svgSprite(kHalves, 40, 40, 300);
    auto drawAt = [&](float px) {
        DrawList l = list();
        DrawSprite d;
        d.sprite = &sp;
        d.at = {100, 100};
        d.size = {px, px};
        l.items.push_back(d);
        r->draw(l);
        return r->stats().svgRasterisations;
    };
    const uint64_t first = drawAt(100);
    EXPECT_EQ(drawAt(101.5f), first);  // a scale tween's next frame
    EXPECT_EQ(drawAt(98), first);
    EXPECT_EQ(drawAt(150), first + 1);
    EXPECT_EQ(drawAt(100), first + 1);  // still cached
    EXPECT_GE(RasterCache::rasterStep(100), 100);
    EXPECT_LE(RasterCache::rasterStep(1000), 1000 * 1.07);
}

// A veil of one colour (small art, one flat fill) keeps a raster of its own
// size however large it is drawn, and covers the same pixels; small art with
// detail is still rasterised at the size it is drawn.
TEST_F(RendererTest, FlatArtKeepsItsOwnSize) {
    Sprite veil = svgSprite("<rect width=\"8\" height=\"8\" fill=\"#00ff00\"/>", 8, 8, 501);
    Sprite halves = svgSprite("<rect width=\"4\" height=\"8\" fill=\"#ff0000\"/><rect x=\"4\" width=\"4\" height=\"8\" fill=\"#0000ff\"/>",
                              8, 8, 502);
    auto drawn = [&](const Sprite& sp) {
        DrawList l = list();
        DrawSprite d;
        d.sprite = &sp;
        d.at = {100, 100};
        d.size = {180, 120};
        l.items.push_back(d);
        const size_t before = r->stats().svgCacheBytes;
        PixelImage img = frame(l);
        return std::make_pair(img, r->stats().svgCacheBytes - before);
    };
    auto [flat, flatBytes] = drawn(veil);
    EXPECT_LE(flatBytes, 8u * 8u * 4u);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{11, 41}, {100, 100}, {188, 158}})
        EXPECT_TRUE(near(pixel(flat, x, y), kGreen)) << x << "," << y << " " << str(pixel(flat, x, y));
    EXPECT_TRUE(near(pixel(flat, 8, 100), kBlack));
    EXPECT_TRUE(near(pixel(flat, 100, 37), kBlack));

    auto [sharp, sharpBytes] = drawn(halves);
    EXPECT_GE(sharpBytes, 180u * 120u * 4u);
    EXPECT_TRUE(near(pixel(sharp, 97, 100), kRed)) << str(pixel(sharp, 97, 100));
    EXPECT_TRUE(near(pixel(sharp, 103, 100), kBlue)) << str(pixel(sharp, 103, 100));
}

// A backdrop larger than the screen is made only as far as the screen shows
// it, and lands on the same pixels as the whole picture would; moved off that
// part, it is drawn whole; one that hangs over a single edge (sliding in) is
// made whole from the start.
TEST_F(RendererTest, ABackdropIsMadeOnlyAsFarAsTheScreenShowsIt) {
    // 400x100 art (a view box at half that) of stripes, a ring and a gradient.
    std::string body;
    for (int x = 0; x < 200; x += 10)
        body += "<rect x=\"" + std::to_string(x) + "\" width=\"5\" height=\"50\" fill=\"#" + (x % 20 ? "ff0000" : "0000ff") + "\"/>";
    body += "<defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\"><stop offset=\"0\" stop-color=\"#00ff00\"/>"
            "<stop offset=\"1\" stop-color=\"#ffffff\"/></linearGradient></defs>"
            "<rect x=\"20\" y=\"30\" width=\"160\" height=\"12\" fill=\"url(#g)\"/>"
            "<circle cx=\"100\" cy=\"20\" r=\"13\" fill=\"none\" stroke=\"#ffff00\" stroke-width=\"3\"/>";
    Sprite sp;
    sp.name = "test/backdrop";
    sp.svg = std::make_shared<const std::string>(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"100\" viewBox=\"0 0 200 50\">" + body + "</svg>");
    sp.widthPx = 400;
    sp.heightPx = 100;
    sp.uid = 601;
    auto at = [&](Vec2 pos, bool placed) {
        DrawSprite d;
        d.sprite = &sp;
        d.at = pos;
        d.size = {400, 100};
        d.placed = placed;
        return d;
    };
    auto drawn = [&](SdlRenderer& rr, const DrawSprite& d) {
        DrawList l = list();
        l.items.push_back(d);
        rr.draw(l);
        return *rr.readPixels();
    };
    auto differing = [](const PixelImage& a, const PixelImage& b) {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (!near(pixel(a, x, y), pixel(b, x, y), 24)) ++n;
        return n;
    };
    SdlRendererOptions o;
    o.fontBytes = {0};
    SdlRenderer whole(r->sdl(), o);
    whole.prepare({at({100, 100}, false)}, true);  // not placed: made whole
    EXPECT_EQ(whole.stats().svgCacheBytes, 400u * 100u * 4u);

    SdlRenderer part(r->sdl(), o);
    part.prepare({at({100, 100}, true)}, true);
    EXPECT_LT(part.stats().svgCacheBytes, 400u * 100u * 4u * 6 / 10) << "about the screen's 200 of 400 columns";
    const uint64_t made = part.stats().svgRasterisations;
    for (Vec2 pos : {Vec2{100, 100}, Vec2{102, 60}}) {  // as placed, and a little off
        SCOPED_TRACE(std::to_string(pos.x) + "," + std::to_string(pos.y));
        PixelImage want = drawn(whole, at(pos, false)), got = drawn(part, at(pos, false));
        EXPECT_LE(differing(want, got), 4);
        const RGBA ring = pixel(got, int(pos.x), int(pos.y) - 36);  // the ring's top
        EXPECT_TRUE(near(ring, {255, 255, 0, 255}, 40)) << str(ring);
    }
    EXPECT_EQ(part.stats().svgRasterisations, made) << "the part serves both draws";

    PixelImage want = drawn(whole, at({150, 100}, false)), got = drawn(part, at({150, 100}, false));
    EXPECT_EQ(part.stats().svgRasterisations, made + 1) << "moved off its part: drawn whole";
    EXPECT_LE(differing(want, got), 4);

    SdlRenderer sliding(r->sdl(), o);
    sliding.prepare({at({250, 100}, true)}, true);  // over the right edge only
    EXPECT_EQ(sliding.stats().svgCacheBytes, 400u * 100u * 4u);
}

// Art made ahead (a scene load) is what the frames draw: none is made while
// drawing, a smaller draw or a shrinking scale uses the larger raster, and a
// load lets go of the art the new scene does not name.
TEST_F(RendererTest, ArtMadeAheadServesEveryFrame) {
    Sprite a = svgSprite(kHalves, 40, 40, 401), b = svgSprite(kWhite, 40, 40, 402), c = svgSprite(kWhite, 40, 40, 403);
    auto wanted = [](std::initializer_list<std::pair<const Sprite*, float>> items) {
        std::vector<DrawSprite> v;
        for (auto [sp, px] : items) {
            DrawSprite d;
            d.sprite = sp;
            d.size = {px, px};
            v.push_back(d);
        }
        return v;
    };
    auto drawAll = [&](std::initializer_list<std::pair<const Sprite*, float>> items) {
        DrawList l = list();
        for (auto [sp, px] : items) {
            DrawSprite d;
            d.sprite = sp;
            d.at = {100, 100};
            d.size = {px, px};
            l.items.push_back(d);
        }
        return frame(l);
    };
    const uint64_t start = r->stats().svgRasterisations;
    r->prepare(wanted({{&a, 60}, {&a, 120}, {&b, 50}}), true);
    EXPECT_EQ(r->stats().svgRasterisations - start, 2u) << "one raster per picture, at its largest size";

    // A scale tween from nothing up to the full size: no new raster on the way.
    for (float px = 4; px <= 120; px += 4) drawAll({{&a, px}, {&b, 50}});
    EXPECT_EQ(r->stats().svgRasterisations - start, 2u);
    PixelImage img = drawAll({{&a, 100}});
    EXPECT_TRUE(near(pixel(img, 70, 100), kRed));   // the larger raster drawn smaller is still the picture
    EXPECT_TRUE(near(pixel(img, 130, 100), kBlue));

    // Made ahead again: nothing new while rasters as large are kept.
    r->prepare(wanted({{&a, 100}, {&b, 50}}), false);
    EXPECT_EQ(r->stats().svgRasterisations - start, 2u);

    // The next scene names only c: a and b go (b was not drawn in the last frame).
    drawAll({{&a, 100}});
    drawAll({});
    const size_t before = r->stats().svgCacheBytes;
    r->prepare(wanted({{&c, 80}}), true);
    EXPECT_LT(r->stats().svgCacheBytes, before);
    drawAll({{&c, 80}});
    EXPECT_EQ(r->stats().svgRasterisations - start, 3u);
    drawAll({{&a, 100}});
    EXPECT_EQ(r->stats().svgRasterisations - start, 4u) << "a was let go at the load";
}

TEST(RendererCache, EvictsLeastRecentlyUsedArtOverBudget) {
    Log::get().setQuiet(true);
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sr = SDL_CreateSoftwareRenderer(surf);
    ASSERT_NE(sr, nullptr);
    {
        SdlRendererOptions o;
        o.fontBytes = {0};  // no text drawn here
        o.svgCacheBytes = 48 * 48 * 4 + 1;  // room for one 40x40-ish raster
        SdlRenderer r(sr, o);
        Sprite a = svgSprite(kWhite, 40, 40, 1), b = svgSprite(kWhite, 40, 40, 2);
        auto drawOne = [&](const Sprite& s) {
            DrawList l;
            l.width = l.height = 64;
            DrawSprite d;
            d.sprite = &s;
            d.at = {32, 32};
            d.size = {40, 40};
            l.items.push_back(d);
            r.draw(l);
        };
        drawOne(a);
        drawOne(a);
        EXPECT_EQ(r.stats().svgRasterisations, 1u);
        drawOne(b);  // a is evicted once b is in
        drawOne(a);
        EXPECT_EQ(r.stats().svgRasterisations, 3u);
        EXPECT_LE(r.stats().svgCacheBytes, o.svgCacheBytes);

        // The art a load makes ahead is not counted against the budget: a
        // picture drawn besides it stays while it is all the budget holds.
        Sprite scene = svgSprite(kWhite, 40, 40, 3);
        DrawSprite ahead;
        ahead.sprite = &scene;
        ahead.size = {60, 60};
        r.prepare({ahead}, true);  // a load: a goes, drawn last frame or not
        drawOne(a);
        EXPECT_EQ(r.stats().svgRasterisations, 5u);
        DrawList none;
        none.width = none.height = 64;
        r.draw(none);
        drawOne(a);
        EXPECT_EQ(r.stats().svgRasterisations, 5u) << "a kept beside the scene's art";
        drawOne(b);  // but not two beside it
        r.draw(none);
        drawOne(a);
        EXPECT_EQ(r.stats().svgRasterisations, 7u);
    }
    SDL_DestroyRenderer(sr);
    SDL_FreeSurface(surf);
}

TEST_F(RendererTest, TextDrawsInsideItsBoxByAlignment) {
    const RectF box{20, 70, 160, 60};
    float centroid[3];
    const Align aligns[3] = {Align::Left, Align::Center, Align::Right};
    for (int i = 0; i < 3; ++i) {
        DrawList l = list();
        DrawText t;
        t.text = "Pizza";
        t.box = box;
        t.sizePx = 28;
        t.align = aligns[i];
        l.items.push_back(t);
        PixelImage img = frame(l);
        const int inside = lit(img, 20, 70, 180, 130);
        EXPECT_GT(inside, 100) << "align " << i;
        EXPECT_EQ(lit(img, 0, 0, kW, kH), inside) << "nothing outside the box";
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                RGBA p = pixel(img, x, y);
                if (p[0] + p[1] + p[2] > 60) sx += x, sy += y, ++n;
            }
        centroid[i] = float(sx / n);
        EXPECT_NEAR(sy / n, 100, 6) << "vertically centred";
    }
    EXPECT_LT(centroid[0] + 20, centroid[1]);
    EXPECT_LT(centroid[1] + 20, centroid[2]);
    EXPECT_NEAR(centroid[1], 100, 6);
}

TEST_F(RendererTest, TextOutlineWrapAndMeasure) {
    // Outline colour appears around a white fill.
    DrawList l = list();
    DrawText t;
    t.text = "Tip";
    t.box = {20, 20, 160, 60};
    t.sizePx = 40;
    t.color = {1, 1, 1, 1};
    t.outline = {1, 0, 0, 1};
    t.outlinePx = 3;
    l.items.push_back(t);
    PixelImage img = frame(l);
    int red = 0, white = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            RGBA p = pixel(img, x, y);
            if (p[0] > 200 && p[1] < 40) ++red;
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++white;
        }
    EXPECT_GT(red, 50);
    EXPECT_GT(white, 50);

    // Wrapped text grows down, not past the box's sides.
    DrawList w = list();
    DrawText wt;
    wt.text = "one two three four five six";
    wt.box = {50, 0, 100, 200};
    wt.sizePx = 20;
    wt.wrap = true;
    w.items.push_back(wt);
    PixelImage wimg = frame(w);
    EXPECT_GT(lit(wimg, 50, 0, 150, 200), 100);
    EXPECT_EQ(lit(wimg, 0, 0, 48, 200) + lit(wimg, 152, 0, kW, 200), 0);
    int top = kH, bottom = 0;
    for (int y = 0; y < kH; ++y)
        if (lit(wimg, 0, y, kW, y + 1)) top = std::min(top, y), bottom = std::max(bottom, y);
    EXPECT_GT(bottom - top, 3 * 20) << "more than two lines";

    const Vec2 small = r->measureText("Pizza", 20), big = r->measureText("Pizza", 40);
    EXPECT_GT(small.x, 20);
    EXPECT_NEAR(big.x / small.x, 2, 0.2);
    EXPECT_NEAR(big.y / small.y, 2, 0.2);
    EXPECT_GT(r->measureText("Pizza Pizza", 20).x, small.x * 1.8f);
    EXPECT_NEAR(r->measureText("a\nb", 20).y, 2 * small.y, small.y * 0.3f);
}

// A text made ahead (a scene load) is drawn from that render however its
// label pulses or pops in smaller: drawn smaller, in place, not rendered again.
TEST_F(RendererTest, TextMadeAheadServesSmallerDraws) {
    DrawText t;
    t.text = "Throw";
    t.box = {0, 60, 200, 80};
    t.sizePx = 40;
    t.color = {1, 1, 1, 1};
    t.outline = {1, 0, 0, 1};
    t.outlinePx = 4;
    r->prepareText({t}, false);
    const uint64_t renders = r->stats().textRenders;
    auto inkWidth = [&](float size) {
        DrawList l = list();
        DrawText d = t;
        d.sizePx = size;
        d.outlinePx = t.outlinePx * size / t.sizePx;
        l.items.push_back(d);
        PixelImage img = frame(l);
        int x0 = kW, x1 = -1;
        for (int x = 0; x < kW; ++x)
            if (lit(img, x, 0, x + 1, kH)) x0 = std::min(x0, x), x1 = std::max(x1, x);
        EXPECT_NEAR((x0 + x1) / 2.f, 100, 3) << "centred in its box at " << size << " px";
        return float(x1 - x0);
    };
    const float full = inkWidth(40);
    for (float size : {38.f, 36.f, 30.f, 12.f}) EXPECT_NEAR(inkWidth(size) / full, size / 40, 0.06) << size << " px";
    EXPECT_EQ(r->stats().textRenders, renders) << "every size drawn from the one render";

    DrawList l = list();
    DrawText larger = t, plain = t;
    larger.sizePx = 44;
    plain.sizePx = 30;
    plain.outlinePx = 0;
    l.items.push_back(larger);
    l.items.push_back(plain);
    frame(l);
    EXPECT_EQ(r->stats().textRenders, renders + 2) << "a larger size, and one without its outline, are rendered";
}

// A load lets go of the texts the new scene does not show, rendered ahead
// for the scenes before or while drawing them; its own stay, at any size, and
// so do those the frame before drew (an overlay's), which no scene names.
TEST_F(RendererTest, ALoadLetsGoOfTheTextsOfTheScenesBefore) {
    auto text = [](const char* words, float size) {
        DrawText t;
        t.text = words;
        t.box = {0, 0, 300, 60};
        t.sizePx = size;
        t.color = {1, 1, 1, 1};
        return t;
    };
    const DrawText menu = text("Play", 30), both = text("Home", 30), overlay = text("Test Ad", 20),
                   score = text("Score 12", 30);
    r->prepareText({menu, both}, true);
    DrawList counting = list();
    counting.items.push_back(score);  // rendered while drawing, two frames before the load
    frame(counting);
    DrawList l = list();
    l.items.push_back(overlay);
    frame(l);
    const size_t kept = r->stats().textCacheBytes;
    r->prepareText({text("Home", 24)}, true);  // the next scene: "Home" again, smaller
    EXPECT_LT(r->stats().textCacheBytes, kept) << "the menu's own words are let go";
    const uint64_t renders = r->stats().textRenders;
    for (const DrawText& t : {both, overlay, text("Home", 24)}) {
        DrawList d = list();
        d.items.push_back(t);
        frame(d);
    }
    EXPECT_EQ(r->stats().textRenders, renders) << "the new scene's words and the overlay's are drawn as kept";
    for (const DrawText& t : {menu, score}) {
        DrawList again = list();
        again.items.push_back(t);
        frame(again);
    }
    EXPECT_EQ(r->stats().textRenders, renders + 2) << "the menu's words and its score are rendered again when shown";
}

// Texts rendered while drawing (a counter that changes every frame) are kept
// within the budget, the frame's own besides; those rendered ahead for the
// scene are not let go for them.
TEST_F(RendererTest, TextsMadeWhileDrawingStayWithinTheirBudget) {
    SdlRendererOptions o;
    o.readAsset = [this](const std::string& rel) { return platform.readAsset(rel); };
    o.textCacheBytes = 64 << 10;
    SdlRenderer small(r->sdl(), o);
    DrawText title;
    title.text = "Counter";
    title.box = {0, 0, 200, 60};
    title.sizePx = 30;
    title.color = {1, 1, 1, 1};
    small.prepareText({title}, true);
    size_t most = 0;
    for (int n = 0; n < 120; ++n) {
        DrawList l = list();
        DrawText t = title;
        t.text = "Score " + std::to_string(n);
        l.items.push_back(t);
        small.draw(l);
        most = std::max(most, small.stats().textCacheBytes);
    }
    EXPECT_LT(most, size_t(64 << 10) * 2) << "the budget, the title and one frame's score";
    const uint64_t renders = small.stats().textRenders;
    DrawList l = list();
    l.items.push_back(title);
    small.draw(l);
    EXPECT_EQ(small.stats().textRenders, renders) << "the scene's own title stayed";
}

TEST_F(RendererTest, ScreenshotIsThePngOfTheLastFrame) {
    DrawList l = list();
    l.items.push_back(DrawRect{{10, 10, 30, 30}, {0, 0, 1, 1}, 0});
    r->draw(l);
    const std::string path = (std::filesystem::temp_directory_path() / "pc_backend_shot.png").string();
    ASSERT_TRUE(r->saveScreenshot(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, kW);
    EXPECT_EQ(s->h, kH);
    auto at = [&](int x, int y) {
        const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        return RGBA{p[0], p[1], p[2], p[3]};
    };
    EXPECT_TRUE(near(at(20, 20), kBlue));
    EXPECT_TRUE(near(at(60, 20), kBlack));
    SDL_FreeSurface(s);
    std::remove(path.c_str());
    EXPECT_FALSE(r->saveScreenshot("/nonexistent-folder/x.png"));
}

// ---------------------------------------------------------------- bands and the background

namespace {

std::string svgRoot(const std::string& attrs, const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + attrs + ">" + body + "</svg>";
}

// Gradients, curves, a stroke and a shape crossing every band.
const std::string kShapes =
    "<defs><linearGradient id=\"g\" x1=\"0%\" y1=\"0%\" x2=\"0%\" y2=\"100%\">"
    "<stop offset=\"0%\" stop-color=\"#f5e1bf\"/><stop offset=\"100%\" stop-color=\"#8c2817\"/></linearGradient>"
    "<radialGradient id=\"r\" cx=\"50%\" cy=\"50%\" r=\"50%\"><stop offset=\"0%\" stop-color=\"#ffcc00\"/>"
    "<stop offset=\"100%\" stop-color=\"#e2412b\"/></radialGradient></defs>"
    "<rect width=\"600\" height=\"400\" fill=\"url(#g)\"/>"
    "<circle cx=\"300\" cy=\"200\" r=\"170\" fill=\"url(#r)\" stroke=\"#3a1a0a\" stroke-width=\"9\"/>"
    "<path d=\"M20 380 C 150 10, 450 10, 580 380\" fill=\"none\" stroke=\"#1e0e06\" stroke-width=\"5\"/>"
    "<g transform=\"rotate(20 300 200)\"><rect x=\"250\" y=\"20\" width=\"100\" height=\"360\" rx=\"30\" fill=\"#2d7a2d\"/></g>";

SDL_Surface* inBands(const std::string& svg, int w, int h, int bands) {
    SvgBands b = SvgBands::of(svg);
    EXPECT_TRUE(b.splittable);
    int fw = 0, fh = 0;
    const float scale = b.fitted(w, h, fw, fh);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, fw, fh, 32, SDL_PIXELFORMAT_ABGR8888);
    for (int k = 0; k < bands; ++k) EXPECT_TRUE(rasteriseBand(svg, b, scale, out, fh * k / bands, fh * (k + 1) / bands));
    return out;
}

}  // namespace

// A picture cut into bands of rows rasterises to the pixels of the whole one
// (but for the rasteriser's own rounding along long edges): no band shifted,
// missing or joined with a seam.
TEST(SvgBands, BandsJoinIntoTheWholePicture) {
    std::string bg;
    {
        HeadlessPlatform p{HeadlessOptions{PC_TEST_ASSET_DIR, "", 64, 64}};
        auto bytes = p.readAsset("sprites/menu/menu_bg.svg");
        ASSERT_TRUE(bytes.has_value());
        bg.assign(bytes->begin(), bytes->end());
    }
    struct Case {
        const char* name;
        std::string svg;
        int w, h, bands;
    };
    const Case cases[] = {
        {"at its own size", svgRoot("width=\"600\" height=\"400\" viewBox=\"0 0 600 400\"", kShapes), 600, 400, 3},
        {"scaled, a view box off the origin, twice the root's units",
         svgRoot("width=\"300\" height=\"200\" viewBox=\"-40 30 600 400\"", kShapes), 450, 300, 5},
        {"fitted into a box of another shape", svgRoot("width=\"600\" height=\"400\" viewBox=\"0 0 600 400\"", kShapes),
         500, 900, 4},
        {"the menu background", bg, 900, 400, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* whole = rasteriseSvg(c.svg, c.w, c.h);
        ASSERT_NE(whole, nullptr);
        SDL_Surface* cut = inBands(c.svg, c.w, c.h, c.bands);
        ASSERT_EQ(cut->w, whole->w);
        ASSERT_EQ(cut->h, whole->h);
        ASSERT_EQ(whole->format->format, cut->format->format);
        // Row by row: a band shifted by one row differs by tens on the rows
        // where the picture has edges (95 on the background's worst), an
        // empty one by far more; the rasteriser's rounding stays under 1.
        double worstRow = 0;
        for (int y = 0; y < whole->h; ++y) {
            const auto* a = static_cast<const uint8_t*>(whole->pixels) + y * whole->pitch;
            const auto* b = static_cast<const uint8_t*>(cut->pixels) + y * cut->pitch;
            long sum = 0;
            for (int i = 0; i < whole->w * 4; ++i) sum += std::abs(int(a[i]) - int(b[i]));
            worstRow = std::max(worstRow, double(sum) / (whole->w * 4));
        }
        EXPECT_LT(worstRow, 2.0) << "mean difference per byte on the worst row";
        SDL_FreeSurface(whole);
        SDL_FreeSurface(cut);
    }
}

// Only a root with a size and a view box of the same scale is cut: any other
// is rasterised whole.
// The cleaning stage's stacked pictures (tools/make_layers.py --cleaning) show
// what their layers drawn one over the other show: made from the layers as
// they are now, in their order, each layer's gradients its own. The dirty
// kitchen is opaque all over (it hides the clean one under it).
TEST(CleaningArt, StackedPicturesShowWhatTheirLayersShow) {
    HeadlessPlatform p{HeadlessOptions{PC_TEST_ASSET_DIR, "", 64, 64}};
    constexpr int w = 450, h = 190;  // a quarter of the art's size
    // Straight RGBA as floats, 0 to 1.
    auto raster = [&](const std::string& name) {
        auto bytes = p.readAsset("sprites/cleaning/" + name + ".svg");
        EXPECT_TRUE(bytes.has_value()) << name;
        std::vector<float> out(size_t(w) * h * 4, 0.f);
        if (!bytes) return out;
        SDL_Surface* made = rasteriseSvg(std::string(bytes->begin(), bytes->end()), w, h);
        EXPECT_NE(made, nullptr) << name;
        if (!made) return out;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(made, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(made);
        EXPECT_TRUE(s && s->w == w && s->h == h) << name;
        if (s && s->w == w && s->h == h)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w * 4; ++x)
                    out[(size_t(y) * w) * 4 + size_t(x)] = float(static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x]) / 255.f;
        if (s) SDL_FreeSurface(s);
        return out;
    };
    struct Case {
        const char* stack;
        std::vector<const char*> layers;  // bottom first
        bool opaque;
    };
    const Case cases[] = {
        {"dirty_kitchen", {"kitchen_bg", "DrakLayer"}, true},
        {"soap", {"WashLayer", "BublesLayer"}, false},
        {"soap_and_dirt", {"DrakLayer", "WashLayer", "BublesLayer"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stack);
        // The layers one over the other, premultiplied.
        std::vector<float> want(size_t(w) * h * 4, 0.f);
        for (const char* layer : c.layers) {
            const std::vector<float> l = raster(layer);
            for (size_t i = 0; i < want.size(); i += 4) {
                const float a = l[i + 3];
                for (size_t k = 0; k < 3; ++k) want[i + k] = l[i + k] * a + want[i + k] * (1 - a);
                want[i + 3] = a + want[i + 3] * (1 - a);
            }
        }
        const std::vector<float> got = raster(c.stack);
        float worst = 0, leastAlpha = 1;
        for (size_t i = 0; i < want.size(); i += 4) {
            for (size_t k = 0; k < 3; ++k) worst = std::max(worst, std::fabs(got[i + k] * got[i + 3] - want[i + k]));
            worst = std::max(worst, std::fabs(got[i + 3] - want[i + 3]));
            leastAlpha = std::min(leastAlpha, got[i + 3]);
        }
        // Rounding to bytes along the way: a few levels (a shape moved or
        // missing differs by tens).
        EXPECT_LT(worst * 255, 6.f);
        if (c.opaque) {
            EXPECT_EQ(leastAlpha, 1.f);
        }
    }
}

TEST(SvgBands, OnlyARootOfOneScaleIsCut) {
    struct Case {
        const char* name;
        std::string root;
        bool cut;
    };
    const Case cases[] = {
        {"size and view box", "width=\"100\" height=\"50\" viewBox=\"0 0 200 100\"", true},
        {"commas in the view box", "width=\"100\" height=\"50\" viewBox=\"0,0,100,50\"", true},
        {"no view box", "width=\"100\" height=\"50\"", false},
        {"a view box of another shape", "width=\"100\" height=\"50\" viewBox=\"0 0 100 100\"", false},
        {"its own alignment", "width=\"100\" height=\"50\" viewBox=\"0 0 100 50\" preserveAspectRatio=\"xMinYMin\"", false},
        {"no width", "height=\"50\" viewBox=\"0 0 100 50\"", false},
        {"a width in units", "width=\"100mm\" height=\"50\" viewBox=\"0 0 100 50\"", false},
        {"stroke-width is not the width", "stroke-width=\"2\" height=\"50\" viewBox=\"0 0 100 50\"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(SvgBands::of(svgRoot(c.root, kWhite)).splittable, c.cut) << c.name;
}

// Workers make urgent pictures and background ones, whole or in bands; a
// cancelled one is not made.
TEST(RasterWorkers, MakeWhatIsAskedAndDropWhatIsCancelled) {
    RasterWorkers w(3);
    auto big = std::make_shared<const std::string>(svgRoot("width=\"600\" height=\"400\" viewBox=\"0 0 600 400\"", kShapes));
    std::vector<RasterWorkers::Ticket> pending{w.add(big, 1200, 800, false), w.add(big, 60, 40, true)};
    RasterWorkers::Ticket dropped = w.add(big, 1200, 800, false);
    w.cancel(dropped);
    std::vector<RasterWorkers::Ticket> all = pending;
    int made = 0;
    std::vector<std::pair<int, int>> rows[2];  // the first row and row count of each band taken
    while (RasterWorkers::Ticket t = w.next(pending)) {
        std::vector<RasterWorkers::Band> bands;
        bool failed = true;
        const bool done = w.takeBands(t, bands, failed);
        EXPECT_FALSE(failed);
        const int k = t == all[0] ? 0 : 1;
        for (const RasterWorkers::Band& b : bands) {
            ASSERT_NE(b.surface, nullptr);
            EXPECT_GE(b.surface->w, k == 0 ? 1200 : 60);
            rows[k].emplace_back(b.row, b.surface->h);
            SDL_FreeSurface(b.surface);
        }
        if (done) {
            ++made;
            std::erase(pending, t);
        }
    }
    EXPECT_EQ(made, 2);
    // The bands, in whatever order they were made, join into every row once.
    for (int k = 0; k < 2; ++k) {
        std::sort(rows[k].begin(), rows[k].end());
        int next = 0;
        for (auto [row, n] : rows[k]) {
            EXPECT_EQ(row, next);
            next = row + n;
        }
        EXPECT_EQ(next, k == 0 ? 800 : 40);
    }
    EXPECT_GT(rows[0].size(), 1u);
    int bw = 0, bh = 0;
    EXPECT_TRUE(RasterWorkers::inBands(all[0], bw, bh));
    EXPECT_EQ(bw, 1200);
    EXPECT_FALSE(RasterWorkers::inBands(all[1], bw, bh));
    EXPECT_TRUE(w.finished(dropped));
    std::vector<RasterWorkers::Band> none;
    bool failed = false;
    EXPECT_TRUE(w.takeBands(dropped, none, failed));
    EXPECT_TRUE(failed);
    EXPECT_TRUE(none.empty());
}

// Art made ahead in the background is uploaded a little each frame and then
// drawn without a raster; a frame that draws a picture before it is ready
// still draws it, and it is made only once.
TEST_F(RendererTest, ArtMadeInTheBackgroundComesInAFewAFrame) {
    std::vector<Sprite> art;
    for (uint64_t i = 0; i < 6; ++i) art.push_back(svgSprite(kHalves, 40, 40, 600 + i));
    auto drawn = [&](std::initializer_list<const Sprite*> sprites) {
        DrawList l = list();
        for (const Sprite* sp : sprites) {
            DrawSprite d;
            d.sprite = sp;
            d.at = {100, 100};
            d.size = {150, 150};
            l.items.push_back(d);
        }
        return frame(l);
    };
    std::vector<DrawSprite> wanted;
    for (const Sprite& sp : art) {
        DrawSprite d;
        d.sprite = &sp;
        d.size = {150, 150};
        wanted.push_back(d);
    }
    const uint64_t start = r->stats().svgRasterisations;
    r->prepareInBackground(wanted);
    EXPECT_EQ(r->artComing(), 6u);
    r->prepareInBackground(wanted);
    EXPECT_EQ(r->artComing(), 6u) << "asked twice, made once";

    PixelImage early = drawn({&art[5]});
    EXPECT_TRUE(near(pixel(early, 60, 100), kRed)) << "drawn in the very frame it is first wanted";
    EXPECT_TRUE(near(pixel(early, 140, 100), kBlue));

    // About a screen of pixels a frame (200 x 200 here; each raster is 152 x 152).
    for (int f = 0; r->artComing() > 0 && f < 20000; ++f) {
        const uint64_t before = r->stats().svgRasterisations;
        drawn({});
        EXPECT_LE(r->stats().svgRasterisations - before, 2u);
        if (r->stats().svgRasterisations == before) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(r->artComing(), 0u);
    EXPECT_EQ(r->stats().svgRasterisations - start, 6u) << "each made once, the one drawn early too";
    for (const Sprite& sp : art) {
        PixelImage img = drawn({&sp});
        EXPECT_TRUE(near(pixel(img, 60, 100), kRed));
    }
    EXPECT_EQ(r->stats().svgRasterisations - start, 6u);
}

// Art shown only now and then (an ad's card) is not made ahead: asked whether
// it is ready, the renderer says no and makes it in the background; once made
// it is ready, and drawing it rasterises nothing more.
TEST_F(RendererTest, ArtAskedForWhenShownIsMadeInTheBackground) {
    Sprite card = svgSprite(kHalves, 40, 40, 720);
    DrawSprite d;
    d.sprite = &card;
    d.at = {100, 100};
    d.size = {120, 120};
    const uint64_t start = r->stats().svgRasterisations;
    EXPECT_FALSE(r->artReady(d));
    EXPECT_FALSE(r->artReady(d)) << "still on its way";
    EXPECT_EQ(r->artComing(), 1u) << "asked for once";
    for (int f = 0; r->artComing() > 0 && f < 20000; ++f) {
        frame(list());
        if (r->artComing() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(r->artReady(d));
    d.size = {100, 100};
    EXPECT_TRUE(r->artReady(d)) << "a larger raster serves";
    DrawList l = list();
    l.items.push_back(d);
    EXPECT_TRUE(near(pixel(frame(l), 70, 100), kRed));
    EXPECT_EQ(r->stats().svgRasterisations - start, 1u);
}

// A scene load lets go of what the scene before was still making ahead.
TEST_F(RendererTest, ALoadLetsGoOfArtStillComing) {
    Sprite a = svgSprite(kHalves, 40, 40, 701), b = svgSprite(kWhite, 40, 40, 702), c = svgSprite(kWhite, 40, 40, 703);
    auto at = [](const Sprite& sp, float px) {
        DrawSprite d;
        d.sprite = &sp;
        d.at = {100, 100};
        d.size = {px, px};
        return d;
    };
    r->prepareInBackground({at(a, 120), at(b, 120)});
    const uint64_t start = r->stats().svgRasterisations;
    r->prepare({at(c, 80), at(b, 60)}, true);
    EXPECT_EQ(r->artComing(), 0u);
    DrawList l = list();
    l.items.push_back(at(c, 80));
    l.items.push_back(at(b, 60));
    r->draw(l);
    EXPECT_EQ(r->stats().svgRasterisations - start, 2u) << "b and c, made by the load";
    l.items = {at(a, 120)};
    PixelImage img = frame(l);
    EXPECT_EQ(r->stats().svgRasterisations - start, 3u) << "a was not kept coming";
    EXPECT_TRUE(near(pixel(img, 60, 100), kRed));
}
