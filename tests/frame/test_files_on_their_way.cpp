// The game started before all of its files are there, as a page starts with
// what the menu needs and fetches the rest after its first frame: the menu
// plays, its sounds start once their files are in, and Play waits for them
// with no frame of the world passing meanwhile.
#include "FrameTest.h"

namespace pizza::test {
namespace {

class FilesOnTheirWay : public FrameTest {};

TEST_F(FilesOnTheirWay, TheMenuPlaysAndPlayWaitsUntilTheRestIsIn) {
    startAsReturningPlayer();
    platform().holdBack({"sounds/", "scenes/LoadingScene.json", "scenes/9.Cleaning.json"});
    openMenu();
    auto* music = get<eng::AudioSource>("Bg Sound");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying()) << "the music waits for its file, playing as far as the game knows";
    EXPECT_EQ(platform().headlessAudio().playingCount(), 0u);

    tapUi("PlayButton");
    ASSERT_TRUE(runUntil([&] { return engine().waitingForFiles(); }, 5)) << "Play asks for a load";
    const uint64_t frame = engine().frameCount();
    const float at = time();
    run(2);
    EXPECT_EQ(currentScene(), "1.MainMenu");
    EXPECT_EQ(engine().frameCount(), frame) << "no frame passes while the load waits";
    EXPECT_EQ(time(), at);

    platform().letIn();
    step();
    EXPECT_FALSE(engine().waitingForFiles());
    EXPECT_EQ(currentScene(), "LoadingScene");
    EXPECT_EQ(engine().frameCount(), frame + 1) << "the frame that waited ends with its load";
    step();
    EXPECT_GE(platform().headlessAudio().playingCount(), 1u) << "the music, now that its file is in";
    ASSERT_TRUE(runUntil([&] { return currentScene() == "9.Cleaning"; }, 10));
}

TEST_F(FilesOnTheirWay, AClickAskedForBeforeItsFileCameIsHeardOnlyIfItWouldStillSound) {
    startAsReturningPlayer();
    platform().holdBack({"sounds/"});
    openMenu();
    auto* effects = get<eng::AudioSource>("SoundManager/EffectSource");
    ASSERT_NE(effects, nullptr);
    const eng::ClipRef click = engine().assets().clip("buttonClick");
    ASSERT_TRUE(click->coming);
    effects->playOneShot(click);
    step();
    platform().letIn();
    step();
    EXPECT_FALSE(click->coming);
    EXPECT_GT(click->length, 0.f);
    const size_t withClick = platform().headlessAudio().playingCount();
    EXPECT_EQ(withClick, 2u) << "the music and the click, asked for a frame before its file came";

    // A sound the menu does not name, asked for long before its file comes.
    platform().holdBack({"sounds/"});
    const eng::ClipRef ding = engine().assets().clip("oven_ding");
    ASSERT_TRUE(ding->coming);
    effects->playOneShot(ding);
    run(5);
    platform().letIn();
    step();
    EXPECT_LT(ding->length, 5.f);
    EXPECT_EQ(platform().headlessAudio().playingCount(), 1u) << "a one-shot that would be over by now is dropped";
}

}  // namespace
}  // namespace pizza::test
