// eng::AudioDevice on SDL_mixer: clips are decoded chunks, voices are mixer
// channels named by ids that are never reused, so a stale id stays silent.
// openAudioDevice() falls back to the silent HeadlessAudio without a device.
// A page opens its device after its first frame and decodes a WAV clip when
// it is first played (SdlAudioOptions): neither holds up the start.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Platform.h"

struct Mix_Chunk;

namespace eng {

struct SdlAudioOptions {
    // The device is opened by open(), not by the constructor; voices asked
    // for before it is open wait for it (those that loop, the music, start
    // then; a one-off sound that would have been over is dropped).
    bool openLater = false;
    // A WAV clip's header is checked when it is loaded, its samples decoded
    // into the device's format when it is first played.
    bool decodeWhenPlayed = false;
};

class SdlAudio final : public AudioDevice {
public:
    static constexpr int kChannels = 32;

    // Opens the sound device (unless the options say later); throws
    // std::runtime_error when there is none.
    explicit SdlAudio(SdlAudioOptions options = {});
    // Opens the device once, and starts the voices waiting for it; a device
    // that cannot be opened leaves the game silent, with one log line.
    void open();
    bool isOpen() const { return open_; }
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    ClipId load(const std::vector<uint8_t>& bytes, const std::string& name) override;
    std::string loadProblem() const override { return loadProblem_; }
    float length(ClipId clip) const override;
    // Its samples go now, or once the channels playing it are done (checked
    // at the next load or release).
    void release(ClipId clip) override;
    // Clips loaded and not released (their samples held).
    size_t clipsHeld() const;
    // -1 when every channel is busy.
    VoiceId play(ClipId clip, float volume, bool loop) override;
    void stop(VoiceId v) override;
    void setVolume(VoiceId v, float volume) override;
    bool isPlaying(VoiceId v) const override;
    // Leaves the device open when this goes (the process ends next): every
    // channel stops now, and SDL's close, which waits about two buffers for
    // the sound to drain, is left to the end of the process.
    void closeWithProcess() { closeWithProcess_ = true; }

private:
    // A voice asked for before the device opened.
    struct WaitingVoice {
        VoiceId id;
        ClipId clip;
        float volume;
        bool loop;
    };
    void openDevice();  // throws std::runtime_error
    Mix_Chunk* chunkOf(ClipId clip);  // decoded now if it was not; null when it cannot be
    VoiceId start(ClipId clip, float volume, bool loop, VoiceId id);
    std::string loadProblem_;
    int channelOf(VoiceId v) const;  // -1 once the voice is over or its channel reused

    SdlAudioOptions options_;
    bool open_ = false, failed_ = false;
    std::vector<WaitingVoice> waiting_;
    std::vector<std::vector<uint8_t>> undecoded_;  // a clip's file until it is decoded
    std::vector<Mix_Chunk*> clips_;
    std::vector<float> lengths_;
    std::vector<ClipId> releasing_;  // released while a channel played them
    std::vector<ClipId> freeIds_;    // released, their slots free for the next loads
    void freeSilentReleased();
    ClipId newSlot();
    std::array<VoiceId, kChannels> channelVoice_{};
    VoiceId nextVoice_ = 1;
    int bytesPerSecond_ = 0;
    bool closeWithProcess_ = false;
};

// The sound device, or the silent one with one log line when none can be opened.
std::unique_ptr<AudioDevice> openAudioDevice(SdlAudioOptions options = {});

}  // namespace eng
