// The silent sound device: clips are read only far enough to know their length
// (WAV headers, Ogg Vorbis pages), voices run in game time through advance(),
// and the 32-channel limit of the real mixer holds, so the game behaves in
// tests as it does with sound. No SDL in it.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace eng {

class HeadlessAudio final : public AudioDevice {
public:
    static constexpr int kChannels = 32;

    struct Voice {
        ClipId clip = -1;
        float volume = 1;
        bool loop = false;
        float elapsed = 0;  // seconds played
    };

    ClipId load(const std::vector<uint8_t>& bytes, const std::string& name) override;
    std::string loadProblem() const override { return loadProblem_; }
    float length(ClipId clip) const override;
    // Its slot is taken by a later load once no voice plays it.
    void release(ClipId clip) override;
    // -1 when all channels are busy, as with the real mixer.
    VoiceId play(ClipId clip, float volume, bool loop) override;
    void stop(VoiceId v) override;
    void setVolume(VoiceId v, float volume) override;
    bool isPlaying(VoiceId v) const override;
    // A voice that is not looping stops once its clip's length has passed.
    void advance(float dt) override;

    // What tests look at.
    std::optional<Voice> voice(VoiceId v) const;
    size_t playingCount() const { return voices_.size(); }
    const std::string& clipName(ClipId clip) const;

    // Seconds of sound in a WAV or Ogg Vorbis file; nullopt when it is neither.
    static std::optional<double> soundLength(const std::vector<uint8_t>& bytes);

private:
    std::string loadProblem_;
    struct Clip {
        std::string name;
        float length = 0;
    };
    std::vector<Clip> clips_;
    std::vector<ClipId> releasing_, freeIds_;  // released: still playing, and free for the next loads
    std::map<VoiceId, Voice> voices_;
    VoiceId nextVoice_ = 1;
};

}  // namespace eng
