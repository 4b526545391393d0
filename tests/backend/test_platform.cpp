// Platform behaviour: SDL events turned into ours (mouse, touch without the
// doubled mouse copy, keys), on SDL's dummy video driver; the headless queue,
// clock, drawing switch and settings folder.
#include <SDL.h>

#include <filesystem>

#include "BackendTestUtil.h"
#include "backend/headless/HeadlessPlatform.h"
#include "backend/sdl/SdlPlatform.h"
#include "core/Log.h"

using namespace eng;
using K = InputEvent::Kind;

namespace {

// The events built by these helpers go straight to translate and not through SDL's queue; fields
// not set stay zero. A which of SDL_TOUCH_MOUSEID marks the mouse event SDL makes up from a touch.
SDL_Event mouseButton(Uint32 type, Uint32 which, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// SDL gives finger positions as fractions of the window, 0 to 1, while mouse positions are in
// pixels. All fingers here share one touch device and differ by id.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// Only the scancode is filled in, the key symbol stays zero, so a translation that went by the
// symbol would miss these keys.
SDL_Event key(SDL_Scancode sc, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
SDL_Event plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

}  // namespace

TEST(SdlPlatform, TranslatesEventsAndTakesATouchOnce) {
    Log::get().setQuiet(true);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    std::unique_ptr<SdlPlatform> p;
    try {
        p = std::make_unique<SdlPlatform>(SdlPlatformOptions{PC_TEST_ASSET_DIR, "", 1280, 720});
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what();
    }
    // The finger cases depend on this size: (0.5, 0.25) becomes (0.5 * 1280, 0.25 * 720) = (640,
    // 180).
    ASSERT_EQ(p->width(), 1280);
    ASSERT_EQ(p->height(), 720);
    ASSERT_NE(p->renderer(), nullptr);

    struct Case {
        const char* name;
        SDL_Event in;
        std::vector<InputEvent> out;
    };
    // In order: the finger state carries from one case to the next.
    const std::vector<Case> cases = {
        {"left press", mouseButton(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_LEFT, 10, 20), {{K::PointerDown, {10, 20}, 0}}},
        {"left release", mouseButton(SDL_MOUSEBUTTONUP, 0, SDL_BUTTON_LEFT, 11, 21), {{K::PointerUp, {11, 21}, 0}}},
        {"right press", mouseButton(SDL_MOUSEBUTTONDOWN, 0, SDL_BUTTON_RIGHT, 10, 20), {}},
        {"mouse copy of a touch", mouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, SDL_BUTTON_LEFT, 5, 5), {}},
        {"first finger", finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), {{K::PointerDown, {640, 180}, 0}}},
        {"second finger", finger(SDL_FINGERDOWN, 88, 0.1f, 0.1f), {{K::PointerDown, {128, 72}, 1}}},
        {"first finger moves", finger(SDL_FINGERMOTION, 77, 0.75f, 0.5f), {{K::PointerMove, {960, 360}, 0}}},
        {"first finger lifts", finger(SDL_FINGERUP, 77, 0.75f, 0.5f), {{K::PointerUp, {960, 360}, 0}}},
        {"second finger keeps its number", finger(SDL_FINGERMOTION, 88, 0.2f, 0.1f), {{K::PointerMove, {256, 72}, 1}}},
        {"a new finger is the primary again", finger(SDL_FINGERDOWN, 99, 0, 1), {{K::PointerDown, {0, 720}, 0}}},
        {"motion of an unknown finger", finger(SDL_FINGERMOTION, 12345, 0.5f, 0.5f), {}},
        {"escape", key(SDL_SCANCODE_ESCAPE), {{K::Back, {}, 0}}},
        {"android back", key(SDL_SCANCODE_AC_BACK), {{K::Back, {}, 0}}},
        {"held escape repeats nothing", key(SDL_SCANCODE_ESCAPE, true), {}},
        {"other key", key(SDL_SCANCODE_A), {}},
        {"quit", plain(SDL_QUIT), {{K::Quit, {}, 0}}},
        {"back from the background", plain(SDL_APP_DIDENTERFOREGROUND), {{K::Resumed, {}, 0}}},
    };
    // The finger numbers run so: 77 gets 0 and 88 gets 1; when 77 lifts, 0 is free again while 88
    // keeps 1, and 99 then takes 0. Moving or dropping one of these cases changes what the later
    // ones should give.
    for (const auto& c : cases) {
        std::vector<InputEvent> got;
        p->translate(c.in, got);
        // An assertion that ends the test, because the loop below indexes both lists by the size
        // of got.
        ASSERT_EQ(got.size(), c.out.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, c.out[i].kind) << c.name;
            EXPECT_EQ(got[i].pos, c.out[i].pos) << c.name;
            EXPECT_EQ(got[i].finger, c.out[i].finger) << c.name;
        }
    }
    // A missing asset is an empty optional and not an exception, so callers have to check before
    // using the bytes.
    auto font = p->readAsset("fonts/DejaVuSans-Bold.ttf");
    ASSERT_TRUE(font.has_value());
    EXPECT_GT(font->size(), 100000u);
    EXPECT_FALSE(p->readAsset("fonts/none.ttf").has_value());
}

TEST(HeadlessPlatform, QueueClockDrawingAndSettingsFolder) {
    Log::get().setQuiet(true);
    namespace fs = std::filesystem;
    // Two levels that don't exist yet, so the platform has to create the parents as well as the
    // folder itself.
    const fs::path nested = fs::temp_directory_path() / "pc_backend_settings" / "a" / "b";
    // Two steps up from b is pc_backend_settings. Leftovers of an earlier run would let the
    // directory check at the end pass without the platform creating anything.
    fs::remove_all(nested.parent_path().parent_path());
    // Declared outside the block so that the path can still be checked once the platform is
    // destroyed.
    std::string tempPref;
    {
        // The empty second field asks for a temporary settings folder, and the closing 0.5 is the
        // seconds that each endFrame adds to the clock.
        HeadlessPlatform p(HeadlessOptions{PC_TEST_ASSET_DIR, "", 320, 200, 0.5});
        EXPECT_EQ(p.renderer(), nullptr);
        p.setDrawing(true);
        ASSERT_NE(p.renderer(), nullptr);
        EXPECT_EQ(p.sdlRenderer()->readPixels()->width, 320);
        p.setDrawing(false);
        EXPECT_EQ(p.renderer(), nullptr);

        p.push({K::PointerDown, {1, 2}, 0});
        p.push({K::Back, {}, 0});
        std::vector<InputEvent> out;
        p.pollEvents(out);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].kind, K::PointerDown);
        EXPECT_EQ(out[1].kind, K::Back);
        // Cleared so that what the second poll leaves in the list is its own: the first poll must
        // have emptied the queue.
        out.clear();
        p.pollEvents(out);
        EXPECT_TRUE(out.empty());

        // One frame of 0.5 s and 0.25 s by hand make 0.75; all three are exact in binary, so the
        // sum has no rounding error.
        p.endFrame();
        p.advance(0.25);
        EXPECT_DOUBLE_EQ(p.seconds(), 0.75);

        EXPECT_TRUE(p.openUrl("https://example.org/a"));
        EXPECT_EQ(p.openedUrls(), std::vector<std::string>{"https://example.org/a"});
        p.setCursorVisible(false);
        EXPECT_FALSE(p.cursorVisible());

        tempPref = p.prefPath();
        EXPECT_EQ(tempPref.back(), '/');
        EXPECT_TRUE(fs::is_directory(tempPref));
    }
    EXPECT_FALSE(fs::exists(tempPref)) << "the temporary settings folder goes with the platform";

    // With a folder named in the options that folder is used, and prefPath adds the slash so that
    // a file name can be appended directly.
    HeadlessPlatform q(HeadlessOptions{"", nested.string()});
    EXPECT_EQ(q.prefPath(), nested.string() + "/");
    EXPECT_TRUE(fs::is_directory(nested));
    fs::remove_all(nested.parent_path().parent_path());
}

// A window whose renderer opens later: the first frame's art starts on worker
// threads before it, and the renderer takes it over (made once, drawn whole).
TEST(SdlPlatform, TheFirstFramesArtStartsBeforeTheRendererOpens) {
    Log::get().setQuiet(true);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    SdlPlatformOptions o{PC_TEST_ASSET_DIR, "", 320, 200};
    // Splits the start in two: the constructor makes the window, and openRenderer is called later,
    // once the art has been asked for.
    o.openRendererLater = true;
    std::unique_ptr<SdlPlatform> p;
    try {
        p = std::make_unique<SdlPlatform>(o);
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what();
    }
    EXPECT_EQ(p->renderer(), nullptr);
    EXPECT_EQ(p->width(), 320) << "the window's size, before a renderer tells it";
    EXPECT_EQ(p->height(), 200);
    // Left half red, right half blue.
    Sprite halves = testutil::svgSprite("<rect width=\"20\" height=\"40\" fill=\"#ff0000\"/>"
                              "<rect x=\"20\" width=\"20\" height=\"40\" fill=\"#0000ff\"/>",
                              40, 40, 901);
    // The sprite is held by pointer, so halves has to outlive the draws. Centred on (160, 100) at
    // 150 px it covers x 85 to 235 and changes colour at 160; the probes at 120 and 200 lie 40 px
    // to either side.
    DrawSprite d;
    d.sprite = &halves;
    d.at = {160, 100};
    d.size = {150, 150};
    // The order matters: called after openRenderer, this would no longer show that art can start
    // without a renderer.
    p->prepareFirstFrame({d});
    p->openRenderer();
    ASSERT_NE(p->renderer(), nullptr);
    SdlRenderer& r = p->sdlRenderer();
    // Art counts as coming until the renderer has taken it over, so this is 1 whether or not the
    // worker has already finished.
    EXPECT_EQ(r.artComing(), 1u);
    DrawList l;
    l.width = 320;
    l.height = 200;
    l.clear = {0, 0, 0, 1};
    l.items.push_back(d);
    // The same item as was prepared, at the same size, so the prepared raster fits. This very
    // frame must show it, even if the worker is still busy when the draw begins.
    r.draw(l);
    auto img = r.readPixels();
    ASSERT_TRUE(img.has_value());
    EXPECT_TRUE(testutil::near(testutil::pixel(*img, 120, 100), {255, 0, 0, 255}));
    EXPECT_TRUE(testutil::near(testutil::pixel(*img, 200, 100), {0, 0, 255, 255}));
    EXPECT_EQ(r.stats().svgRasterisations, 1u) << "the picture started before, not made again";
    EXPECT_EQ(r.artComing(), 0u);
}
