// Audio sources on the platform's audio device: one-shots that overlap, and
// one clip played (and possibly looped) at a time. The volume field may be
// changed at any time; the system carries it to what is sounding each frame.
// Every play is recorded, so tests can check what was heard.
#pragma once
#include <string>
#include <vector>

#include "core/Component.h"
#include "scene/Assets.h"

namespace eng {

class AudioSystem;

class AudioSource : public Component {
public:
    ClipRef clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;

    static void reflect(TypeBuilder<AudioSource>& t);
    void awake() override;
    void onDisable() override;
    void onDestroy() override;

    // A clip whose file is still on its way starts once it is in (a one-shot
    // only if it would still be sounding by then); meanwhile it counts as playing.
    void play();                        // the clip from the start, replacing what this source played
    void stop();                        // stops the clip (one-shots go on)
    void playOneShot(const ClipRef& c); // over whatever sounds already
    bool isPlaying() const;             // the clip (not one-shots)
    void setVolume(float v);

private:
    friend class AudioSystem;
    AudioSystem& sound() const;
    void startArrived(double now);  // what waited for its clip's file
    VoiceId main_ = -1;
    std::vector<VoiceId> shots_;
    float applied_ = -1;
    bool mainWaits_ = false;  // play() of a clip still on its way
    struct WaitingShot {
        ClipRef clip;
        double askedAt;  // world time
    };
    std::vector<WaitingShot> shotsWaiting_;
};

struct PlayRecord {
    std::string object;  // the source's object
    std::string clip;
    bool oneShot;
    bool loop;
    float volume;
    double time;
};

class AudioSystem {
public:
    // `world`: whose sources it looks after (their volumes, their finished voices).
    AudioSystem(AudioDevice& device, World& world) : device_(device), world_(world) {}
    AudioDevice& device() { return device_; }
    // Carries volume changes to live voices and forgets finished ones.
    void update(float dt);
    void record(const AudioSource& s, const AudioClip& c, bool oneShot, bool loop, float vol);
    const std::vector<PlayRecord>& history() const { return history_; }
    void clearHistory() { history_.clear(); }

private:
    AudioDevice& device_;
    World& world_;
    std::vector<PlayRecord> history_;
};

}  // namespace eng
