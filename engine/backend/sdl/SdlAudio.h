// eng::AudioDevice on SDL_mixer: clips are decoded chunks, voices are mixer
// channels named by ids that are never reused, so a stale id stays silent.
// openAudioDevice() falls back to the silent HeadlessAudio without a device.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Platform.h"

struct Mix_Chunk;

namespace eng {

class SdlAudio final : public AudioDevice {
public:
    static constexpr int kChannels = 32;

    // Opens the sound device; throws std::runtime_error when there is none.
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    ClipId load(const std::vector<uint8_t>& bytes, const std::string& name) override;
    std::string loadProblem() const override { return loadProblem_; }
    float length(ClipId clip) const override;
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
    std::string loadProblem_;
    int channelOf(VoiceId v) const;  // -1 once the voice is over or its channel reused

    std::vector<Mix_Chunk*> clips_;
    std::vector<float> lengths_;
    std::array<VoiceId, kChannels> channelVoice_{};
    VoiceId nextVoice_ = 1;
    int bytesPerSecond_ = 0;
    bool closeWithProcess_ = false;
};

// The sound device, or the silent one with one log line when none can be opened.
std::unique_ptr<AudioDevice> openAudioDevice();

}  // namespace eng
