// The silent device (lengths from file headers, voices in game time, the
// channel limit) and the SDL_mixer device on SDL's dummy sound driver.
#include <SDL.h>
#include <sndfile.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "BackendTestUtil.h"
#include "backend/headless/HeadlessAudio.h"
#include "backend/sdl/SdlAudio.h"
#include "core/Log.h"

using namespace eng;
using namespace testutil;

namespace {

// A real Ogg Vorbis stream of 2 s of quiet at 48 kHz, encoded here.
std::vector<uint8_t> makeOggVorbis() {
    // mkstemp writes the real name over the X's in place, so path must be a writable string and
    // names the actual file afterwards.
    std::string path = (std::filesystem::temp_directory_path() / "pizza-audio-test-XXXXXX").string();
    int fd = mkstemp(path.data());
    EXPECT_GE(fd, 0);
    // ASSERT_ macros return void and cannot be used in a function with a result. An empty vector
    // goes back instead, and the caller's load then refuses it.
    if (fd < 0) return {};
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    // SF_TRUE gives the descriptor to libsndfile, so sf_close closes it and nothing here may close
    // fd again.
    SNDFILE* f = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    if (!f) return {};
    // 96000 mono samples at 48000 a second make the 2 s that the length test expects.
    std::vector<float> quiet(96000, 0.f);
    sf_write_float(f, quiet.data(), sf_count_t(quiet.size()));
    // The end of the Vorbis stream is written on closing, so the file must not be read back before
    // this.
    sf_close(f);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

// The mixer device on SDL's dummy driver; null where it cannot open.
std::unique_ptr<SdlAudio> dummyAudio() {
    Log::get().setQuiet(true);
    // The hint has to be set before the constructor runs, since that is where the device opens.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    try {
        return std::make_unique<SdlAudio>();
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

TEST(HeadlessAudio, LengthComesFromTheFileHeader) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        float seconds;
    };
    // Seconds are frames over rate: 22050 / 44100 = 0.5. The overclaiming file holds 22050 data
    // bytes but declares 122050; at 44100 bytes a second, believing it would give about 2.77 s
    // instead of 0.5.
    const std::vector<Case> cases = {
        {"mono 16-bit 44.1 kHz", makeWav(44100, 1, 16, 22050), 0.5f},
        {"stereo 16-bit 22.05 kHz", makeWav(22050, 2, 16, 22050), 1.0f},
        {"mono 8-bit 8 kHz", makeWav(8000, 1, 8, 2000), 0.25f},
        {"odd-sized chunk before the data", makeWav(22050, 1, 16, 11025, true), 0.5f},
        {"data chunk claiming more than the file holds", makeWav(22050, 1, 16, 11025, false, 100000), 0.5f},
        {"Ogg Vorbis", makeOggVorbis(), 2.0f},
    };
    HeadlessAudio audio;
    for (const auto& c : cases) {
        ClipId clip = audio.load(c.bytes, c.name);
        ASSERT_GE(clip, 0) << c.name;
        EXPECT_NEAR(audio.length(clip), c.seconds, 1e-4) << c.name;
        EXPECT_EQ(audio.clipName(clip), c.name);
    }
}

// Refused with a reason the caller puts in its one message, and no line of its own.
TEST(HeadlessAudio, BytesThatAreNoSoundAreRefusedWithAReason) {
    Log::get().setQuiet(true);
    std::vector<uint8_t> noFormat = makeWav(22050, 1, 16, 100);
    // "RIFF", the size and "WAVE" take 4 bytes each, so the first chunk's tag starts at byte 12.
    std::copy_n("junk", 4, noFormat.begin() + 12);  // the "fmt " chunk renamed
    std::vector<uint8_t> truncated = makeWav(22050, 1, 16, 100);
    // The format fields start at byte 20 and take 16 bytes; a cut at 30 leaves 10 of them.
    truncated.resize(30);
    std::vector<uint8_t> zeroRate = makeWav(22050, 1, 16, 100);
    // Bytes 24 to 27 hold the sample rate, after the 2-byte format and the 2-byte channel count.
    std::fill_n(zeroRate.begin() + 24, 4, 0);
    const std::string pngLike = "\x89PNG\r\n\x1a\n0000000000000000";
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}},
        {"png", std::vector<uint8_t>(pngLike.begin(), pngLike.end())},
        {"wav without format", noFormat},
        {"wav cut in its header", truncated},
        {"wav with rate 0", zeroRate},
        {"ogg without vorbis header", {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    HeadlessAudio audio;
    for (const auto& [name, bytes] : cases) {
        // Cleared for each case, so the check on lines() sees only what this load logged.
        Log::get().clear();
        EXPECT_EQ(audio.load(bytes, name), -1) << name;
        EXPECT_FALSE(audio.loadProblem().empty()) << name;
        EXPECT_TRUE(Log::get().lines().empty()) << name;
    }
    EXPECT_GE(audio.load(makeWav(22050, 1, 16, 100), "good"), 0);
    // A load that succeeds also clears the reason left by the refusals before it.
    EXPECT_TRUE(audio.loadProblem().empty());
    EXPECT_EQ(audio.play(-1, 1, false), -1);
}

TEST(HeadlessAudio, VoicesPlayInGameTime) {
    HeadlessAudio audio;
    ClipId half = audio.load(makeWav(22050, 1, 16, 11025), "half");
    VoiceId once = audio.play(half, 0.8f, false);
    VoiceId loop = audio.play(half, 2.f, true);
    ASSERT_GE(once, 0);
    ASSERT_NE(once, loop);
    EXPECT_FLOAT_EQ(audio.voice(loop)->volume, 1.f);  // clamped to 0..1
    audio.setVolume(once, 0.25f);
    EXPECT_FLOAT_EQ(audio.voice(once)->volume, 0.25f);

    // The clip lasts 0.5 s: after one step of 0.3 it still sounds, after the second, at 0.6, it is
    // over.
    audio.advance(0.3f);
    EXPECT_TRUE(audio.isPlaying(once));
    audio.advance(0.3f);
    EXPECT_FALSE(audio.isPlaying(once));
    // 600 frames of 1/60 s are 10 s, twenty times the clip's length, so only looping can keep this
    // voice alive.
    for (int i = 0; i < 600; ++i) audio.advance(1.f / 60);
    EXPECT_TRUE(audio.isPlaying(loop));
    audio.stop(loop);
    EXPECT_FALSE(audio.isPlaying(loop));

    // As many voices as the mixer has channels; a finished id stays finished.
    std::vector<VoiceId> all;
    // Both earlier voices are over by now, one played out and one stopped, so every channel is
    // free and exactly kChannels voices fit.
    for (int i = 0; i < HeadlessAudio::kChannels; ++i) all.push_back(audio.play(half, 1, true));
    EXPECT_EQ(audio.play(half, 1, false), -1);
    audio.stop(all[0]);
    VoiceId next = audio.play(half, 1, false);
    EXPECT_GE(next, 0);
    EXPECT_NE(next, all[0]);
    EXPECT_FALSE(audio.isPlaying(all[0]));
    EXPECT_FALSE(audio.isPlaying(once));
}

TEST(SdlAudio, PlaysOnTheDummyDriverAndNeverRevivesAStaleVoice) {
    std::unique_ptr<SdlAudio> audio = dummyAudio();
    if (!audio) GTEST_SKIP() << "no dummy sound driver";
    ClipId clip = audio->load(makeWav(22050, 1, 16, 11025), "half");
    ASSERT_GE(clip, 0);
    EXPECT_NEAR(audio->length(clip), 0.5f, 0.01f);  // after conversion to the device's format
    EXPECT_EQ(audio->load({1, 2, 3, 4}, "junk"), -1);

    VoiceId a = audio->play(clip, 0.5f, true);
    ASSERT_GE(a, 0);
    EXPECT_TRUE(audio->isPlaying(a));
    audio->stop(a);
    EXPECT_FALSE(audio->isPlaying(a));
    VoiceId b = audio->play(clip, 0.5f, true);  // takes a's channel
    // Were an id just the channel number, a and b would be equal here, and the stale a would
    // answer for b's voice.
    EXPECT_NE(a, b);
    EXPECT_TRUE(audio->isPlaying(b));
    EXPECT_FALSE(audio->isPlaying(a));
    audio->stop(a);  // must not stop b
    EXPECT_TRUE(audio->isPlaying(b));
}

// A clip no scene holds any more is released: a voice playing it plays on,
// and its samples go once it is silent (its slot then serves a later load).
TEST(SdlAudio, AReleasedClipPlaysOnUntilItEndsThenItsSamplesGo) {
    std::unique_ptr<SdlAudio> audio = dummyAudio();
    if (!audio) GTEST_SKIP() << "no dummy sound driver";
    const std::vector<uint8_t> wav = makeWav(22050, 1, 16, 11025);
    // The same bytes are loaded twice and must give two clips with a slot each; the slot checks
    // below rely on that.
    ClipId music = audio->load(wav, "music"), click = audio->load(wav, "click");
    ASSERT_GE(music, 0);
    ASSERT_GE(click, 0);
    // Looped, so it cannot end by itself during the test and only the stop below frees its
    // samples.
    VoiceId v = audio->play(music, 1, true);
    audio->release(music);
    audio->release(click);
    EXPECT_TRUE(audio->isPlaying(v)) << "released while it plays: it plays on";
    // A released clip no longer counts as held, even while a voice is still playing its samples.
    EXPECT_EQ(audio->clipsHeld(), 0u);
    ClipId next = audio->load(wav, "next");
    EXPECT_EQ(next, click) << "the silent one's slot serves the next load";
    EXPECT_TRUE(audio->isPlaying(v));
    audio->stop(v);
    ClipId after = audio->load(wav, "after");
    EXPECT_EQ(after, music) << "the music's slot, once it stopped";
    EXPECT_EQ(audio->clipsHeld(), 2u);
    // The reused slot must play its new clip and not still be marked as released.
    EXPECT_GE(audio->play(after, 1, false), 0);
}

TEST(SdlAudio, NoDeviceFallsBackToSilence) {
    Log::get().setQuiet(true);
    Log::get().clear();
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "no-such-driver");
    std::unique_ptr<AudioDevice> dev = openAudioDevice();
    // Hints last for the whole process. The working driver is put back before the ASSERT, which
    // could leave the test early and pass the bad name on to later tests.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ASSERT_NE(dynamic_cast<HeadlessAudio*>(dev.get()), nullptr);
    // setQuiet does not stop lines from being recorded, so the one message about the fallback can
    // be counted.
    EXPECT_EQ(Log::get().lines().size(), 1u);
    // 2205 frames at 22050 a second last 0.1 s, so the single advance of 0.2 s below outlasts the
    // clip.
    ClipId clip = dev->load(makeWav(22050, 1, 16, 2205), "tick");
    VoiceId v = dev->play(clip, 1, false);
    EXPECT_TRUE(dev->isPlaying(v));
    dev->advance(0.2f);
    EXPECT_FALSE(dev->isPlaying(v));
}

// A page's device: clips read from their headers and decoded when first
// played; voices asked for before the device opens wait for it.
TEST(SdlAudio, OpensLaterAndDecodesWhenPlayed) {
    Log::get().setQuiet(true);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    SdlAudioOptions o;
    o.openLater = true;
    o.decodeWhenPlayed = true;
    SdlAudio audio(o);
    EXPECT_FALSE(audio.isOpen());

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        float seconds;  // < 0: refused
    };
    std::vector<uint8_t> noData = makeWav(22050, 1, 16, 0);
    // The RIFF header takes 12 bytes and the format chunk 8 + 16, so 36 cuts just before the
    // "data" tag.
    noData.resize(36);  // RIFF and fmt only
    // The lengths the silent device reads from the same files.
    const std::vector<Case> cases = {
        {"mono 16-bit 44.1 kHz", makeWav(44100, 1, 16, 22050), 0.5f},
        {"stereo 16-bit 22.05 kHz", makeWav(22050, 2, 16, 22050), 1.0f},
        {"odd-sized chunk before the data", makeWav(22050, 1, 16, 11025, true), 0.5f},
        {"data chunk claiming more than the file holds", makeWav(22050, 1, 16, 11025, false, 100000), 0.5f},
        {"junk", {1, 2, 3, 4}, -1},
        {"empty", {}, -1},
        {"no data chunk", noData, -1},
    };
    for (const Case& c : cases) {
        ClipId clip = audio.load(c.bytes, c.name);
        if (c.seconds < 0) {
            EXPECT_EQ(clip, -1) << c.name;
            EXPECT_FALSE(audio.loadProblem().empty()) << c.name;
        } else {
            ASSERT_GE(clip, 0) << c.name;
            // Much tighter than the 0.01 s allowed for the clip converted on loading: here the
            // length comes from the file's header, with no resampling to shift it.
            EXPECT_NEAR(audio.length(clip), c.seconds, 1e-4) << c.name;
        }
    }
    EXPECT_FALSE(audio.isOpen()) << "reading clips does not open the device";

    ClipId clip = audio.load(makeWav(22050, 1, 16, 11025), "half");
    // Three voices for three outcomes at opening: a loop that must start, a one-off sound that
    // must be dropped, and a loop stopped beforehand that must stay silent.
    VoiceId music = audio.play(clip, 0.5f, true), click = audio.play(clip, 1, false), gone = audio.play(clip, 1, true);
    ASSERT_GE(music, 0);
    EXPECT_TRUE(audio.isPlaying(music));
    // Until the device opens, a one-off sound counts as playing although nothing can be heard.
    EXPECT_TRUE(audio.isPlaying(click));
    audio.stop(gone);
    EXPECT_FALSE(audio.isPlaying(gone));

    audio.open();
    // A failed open shows in isOpen. The checks above need no device and have already run by the
    // time this skips.
    if (!audio.isOpen()) GTEST_SKIP() << "no dummy sound driver";
    EXPECT_TRUE(audio.isPlaying(music)) << "the music waited for the device";
    EXPECT_FALSE(audio.isPlaying(click)) << "a one-off sound from before is over";
    EXPECT_FALSE(audio.isPlaying(gone));
    VoiceId next = audio.play(clip, 1, false);
    EXPECT_TRUE(audio.isPlaying(next));
    EXPECT_NE(next, music);
}
