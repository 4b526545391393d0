// The menu as the game starts, drawn: its first frame makes only the art it
// shows; what it holds for later (the panels, the consent questions, the ads)
// is made after that frame in the background (its texts a few a frame) and is
// ready before a player can open a panel; a panel opened before its art is
// ready still draws.
#include <array>
#include <chrono>
#include <set>
#include <thread>

#include "FrameTest.h"

#include "backend/sdl/SdlRenderer.h"
#include "frame/MainMenu.h"
#include "render/ArtPreloader.h"
#include "render/DrawSystem.h"

namespace pizza::test {
namespace {

class MenuArt : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        startAsReturningPlayer();
    }
    // The game's start: the first scene of the build list, then its first frame.
    void startGame() {
        platform().setDrawing(true);
        engine().start();
        step();
    }
    eng::SdlRenderer& renderer() { return *platform().sdlRenderer(); }
    uint64_t rasters() { return renderer().stats().svgRasterisations; }
    // The vector pictures the last frame drew (the world stands as it was drawn).
    size_t picturesDrawn() {
        eng::DrawList list;
        engine().draw().build(list, platform().width(), platform().height());
        std::set<uint64_t> uids;
        for (const auto& item : list.items)
            if (auto* d = std::get_if<eng::DrawSprite>(&item); d && d->sprite && d->sprite->svg) uids.insert(d->sprite->uid);
        return uids.size();
    }
    // Frames until the art made in the background is all in (each frame takes some).
    void waitForArt() {
        for (int i = 0; i < 5000 && renderer().artComing() > 0; ++i) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(renderer().artComing(), 0u);
    }
    // The mean colour over a UI element's box in the last frame.
    std::array<double, 3> meanOver(const std::string& path) {
        eng::UiRect box;
        EXPECT_TRUE(engine().uiLayout().rectOf(*find(path), platform().width(), platform().height(), box));
        auto img = renderer().readPixels();
        EXPECT_TRUE(img.has_value());
        std::array<double, 3> sum{0, 0, 0};
        long n = 0;
        for (int y = int(box.box.y); y < int(box.box.y + box.box.h); ++y)
            for (int x = int(box.box.x); x < int(box.box.x + box.box.w); ++x) {
                if (x < 0 || y < 0 || x >= img->width || y >= img->height) continue;
                const size_t i = (size_t(y) * size_t(img->width) + size_t(x)) * 4;
                for (int c = 0; c < 3; ++c) sum[size_t(c)] += img->rgba[i + size_t(c)];
                ++n;
            }
        for (double& c : sum) c /= double(std::max(n, 1L));
        return sum;
    }
};

TEST_F(MenuArt, TheFirstFrameMakesWhatItShowsAndTheRestFollows) {
    startGame();
    const uint64_t first = rasters();
    EXPECT_EQ(first, picturesDrawn()) << "one raster for each picture the first frame shows, none more";
    std::vector<eng::DrawSprite> all;
    engine().artAhead().artInView(all, platform().width(), platform().height());
    EXPECT_LT(first, all.size());
    EXPECT_GT(renderer().artComing(), 0u) << "the hidden panels' art is on its way";

    waitForArt();
    run(2.f);  // the curtain opens, the play button's pulse passes its largest
    const uint64_t ready = rasters(), texts = renderer().stats().textRenders;
    get<MainMenu>("Menu")->openSettings();
    run(1.f);
    ASSERT_NE(find("SettingPanel/Panel"), nullptr);
    EXPECT_EQ(rasters(), ready) << "the settings panel's art was made before it was opened";
    EXPECT_EQ(renderer().stats().textRenders, texts) << "and its texts rendered, a few a frame";
}

// The same panel opened in the frame after the first and once all art is in:
// the same pixels in its first frame and once it is open (the curtain put
// away so that the first frames show it).
TEST_F(MenuArt, APanelOpenedBeforeItsArtIsReadyStillDraws) {
    auto openSettings = [this] {
        get<MainMenu>("Menu")->Splash->setActive(false);
        get<MainMenu>("Menu")->openSettings();
        step();
    };
    startGame();
    openSettings();
    const auto earlyFirst = meanOver("SettingPanel/Panel");
    run(2.5f);
    const auto earlyOpen = meanOver("SettingPanel/Panel");

    restartProgram();
    startGame();
    waitForArt();
    openSettings();
    const auto lateFirst = meanOver("SettingPanel/Panel");
    run(2.5f);
    const auto lateOpen = meanOver("SettingPanel/Panel");
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(earlyFirst[c], lateFirst[c], 2.0) << "channel " << c << ", the panel's first frame";
        EXPECT_NEAR(earlyOpen[c], lateOpen[c], 2.0) << "channel " << c << ", the panel open";
    }
}

}  // namespace
}  // namespace pizza::test
