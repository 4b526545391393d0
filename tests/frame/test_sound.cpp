// The two sound switches and the first-start rule, the sound-effect player's
// volumes in every scene, and the one background music across scene loads.
#include "FrameTest.h"
#include "Shared.h"

namespace pizza::test {
namespace {

// The two stored switches are crossed against their names: Volume rules the background music on
// "Bg Sound", while Music rules both sound-effect sources.
class Sound : public FrameTest {
protected:
    // Loads the menu, puts odd volumes on the sources before its start, then starts it.
    void openMenuOverOddVolumes() {
        // loadNow only puts the scene in place; the menu's start runs in the step() at the end.
        // Whatever is changed in between is therefore what that start finds. 0.9 matches none of
        // the volumes the tests expect from a switch (0, 0.25, 0.3), so a source still at 0.9 was
        // left alone.
        engine().scenes().loadNow("1.MainMenu");
        for (const char* s : {"Bg Sound", "SoundManager/EffectSource", "SoundManager/LoopSource"})
            get<eng::AudioSource>(s)->volume = 0.9f;
        // With both pictures cleared, a picture seen after the step was put there by the menu's
        // start, not by the scene.
        get<MainMenu>("Menu")->VolumeButton->sprite.reset();
        get<MainMenu>("Menu")->MusicButton->sprite.reset();
        step();
    }
    std::string picture(const char* button) const {
        auto* im = get<eng::Image>(button);
        return im && im->sprite ? im->sprite->name : "<none>";
    }
};

TEST_F(Sound, FirstStartWritesTheThreeKeysAndChangesNoVolume) {
    openMenuOverOddVolumes();
    // The first start stores both switches as on but doesn't apply them: the volumes stay at 0.9
    // and the button gets no picture.
    for (const char* key : {"IsFirstTime", "Music", "Volume"}) EXPECT_EQ(stored(key), 1) << key;
    EXPECT_FLOAT_EQ(volumeOf("Bg Sound"), 0.9f);
    EXPECT_FLOAT_EQ(volumeOf("SoundManager/EffectSource"), 0.9f);
    EXPECT_FLOAT_EQ(volumeOf("SoundManager/LoopSource"), 0.9f);
    EXPECT_EQ(picture("VolumeBtn"), "<none>");
}

TEST_F(Sound, LaterStartsApplyTheStoredSwitches) {
    struct Case {
        int volume, music;
        float bg, effects;
        const char *volumePicture, *musicPicture;
    };
    // Only a stored 1 counts as on. The last case has 7 and 2, both non-zero, and still expects
    // silence and two "off" pictures.
    for (Case c : {Case{1, 1, 0.25f, 0.3f, "ui/switch_on", "ui/switch_on"},
                   Case{0, 1, 0.f, 0.3f, "ui/switch_off", "ui/switch_on"},
                   Case{1, 0, 0.25f, 0.f, "ui/switch_on", "ui/switch_off"},
                   Case{7, 2, 0.f, 0.f, "ui/switch_off", "ui/switch_off"}}) {
        SCOPED_TRACE(testing::Message() << "Volume " << c.volume << ", Music " << c.music);
        // Marks this as a later start. All three keys are written before the restart, so the new
        // run finds them from its first frame.
        settings().setInt("IsFirstTime", 1);
        settings().setInt("Volume", c.volume);
        settings().setInt("Music", c.music);
        restartProgram();
        openMenuOverOddVolumes();
        EXPECT_FLOAT_EQ(volumeOf("Bg Sound"), c.bg);
        EXPECT_FLOAT_EQ(volumeOf("SoundManager/EffectSource"), c.effects);
        EXPECT_FLOAT_EQ(volumeOf("SoundManager/LoopSource"), c.effects);
        EXPECT_EQ(picture("VolumeBtn"), c.volumePicture);
        EXPECT_EQ(picture("MusicBtn"), c.musicPicture);
    }
}

TEST_F(Sound, EverySceneAppliesTheEffectsSwitchOnceTheMenuHasOpened) {
    struct Case {
        int isFirstTime;  // -1: never written
        int music;
        float effects;
    };
    // Music counts only when IsFirstTime is 1. With the key absent or 0, Music 0 still leaves the
    // scene's 0.3; with it at 1, Music 0 and 3 both silence the effects.
    for (Case c : {Case{-1, 0, 0.3f}, Case{0, 0, 0.3f}, Case{1, 0, 0.f}, Case{1, 1, 0.3f}, Case{1, 3, 0.f}}) {
        SCOPED_TRACE(testing::Message() << "IsFirstTime " << c.isFirstTime << ", Music " << c.music);
        // The key may be left over from the case before, so it is removed first; -1 then leaves it
        // absent.
        settings().deleteKey("IsFirstTime");
        if (c.isFirstTime >= 0) settings().setInt("IsFirstTime", c.isFirstTime);
        settings().setInt("Music", c.music);
        restartProgram();
        runState().loading.level = -1;
        load("LoadingScene");  // 0.3 on both sources in the scene file
        EXPECT_FLOAT_EQ(volumeOf("SoundManager/EffectSource"), c.effects);
        EXPECT_FLOAT_EQ(volumeOf("SoundManager/LoopSource"), c.effects);
    }
}

TEST_F(Sound, SwitchesActAtOnceAreStoredAtOnceAndLeaveTheOtherSoundAlone) {
    startAsReturningPlayer();
    openMenu();
    tapUi("SettingsButton");
    tapUi("VolumeBtn");
    EXPECT_EQ(stored("Volume"), 0);
    EXPECT_FLOAT_EQ(volumeOf("Bg Sound"), 0);
    EXPECT_FLOAT_EQ(volumeOf("SoundManager/EffectSource"), 0.3f) << "effects stay audible";
    EXPECT_EQ(picture("VolumeBtn"), "ui/switch_off");
    tapUi("VolumeBtn");
    EXPECT_EQ(stored("Volume"), 1);
    EXPECT_FLOAT_EQ(volumeOf("Bg Sound"), 0.25f);
    EXPECT_EQ(picture("VolumeBtn"), "ui/switch_on");

    tapUi("MusicBtn");
    EXPECT_EQ(stored("Music"), 0);
    EXPECT_FLOAT_EQ(volumeOf("SoundManager/EffectSource"), 0);
    EXPECT_FLOAT_EQ(volumeOf("SoundManager/LoopSource"), 0);
    EXPECT_FLOAT_EQ(volumeOf("Bg Sound"), 0.25f) << "the music stays audible";
    EXPECT_EQ(picture("MusicBtn"), "ui/switch_off");
    // With the switch off an effect is still played and recorded, but at volume 0.
    sound()->playEffect(sound()->buttonClick);
    EXPECT_FLOAT_EQ(plays().back().volume, 0);
    tapUi("MusicBtn");
    EXPECT_EQ(stored("Music"), 1);
    EXPECT_FLOAT_EQ(volumeOf("SoundManager/EffectSource"), 0.3f);
    EXPECT_EQ(picture("MusicBtn"), "ui/switch_on");
}

TEST_F(Sound, OneBackgroundMusicSurvivesEveryLoad) {
    startAsReturningPlayer();
    load("1.MainMenu");
    // A handle, not a plain pointer, so that the check after each load can tell whether the object
    // still lives.
    eng::Handle<eng::SceneObject> music(find("Bg Sound"));
    ASSERT_TRUE(music);
    ASSERT_EQ(timesPlayed("bg_music"), 1);
    // The menu comes round twice, so the survivor meets the menu's own copy more than once.
    for (const char* scene : {"LoadingScene", "1.MainMenu", "LoadingScene", "1.MainMenu"}) {
        SCOPED_TRACE(scene);
        runState().loading.level = -1;
        music->getComponent<eng::AudioSource>()->volume = 0.9f;  // so that the menu's setting shows
        engine().scenes().load(std::string(scene));
        // Unlike loadNow, load() is given frames to take effect before the scene is checked.
        step(2);
        ASSERT_EQ(currentScene(), scene);
        EXPECT_TRUE(music) << "the first music object is kept";
        EXPECT_EQ(count("Bg Sound"), 1) << "the scene's own copy went away";
        EXPECT_EQ(timesPlayed("bg_music"), 1) << "neither restarted nor doubled";
        EXPECT_TRUE(music->getComponent<eng::AudioSource>()->isPlaying());
        if (std::string(scene) == "1.MainMenu") {
            EXPECT_FLOAT_EQ(music->getComponent<eng::AudioSource>()->volume, 0.25f) << "the menu found the survivor";
        }
    }
}

}  // namespace
}  // namespace pizza::test
