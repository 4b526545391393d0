// Audio sources.
#include "audio/Audio.h"

#include <algorithm>

#include "core/Errors.h"
#include "core/World.h"

namespace eng {

// Connects a source's requests to the audio device. play() and playOneShot() either start a voice
// at once or, while the clip is marked coming, note that it waits. AudioSystem::update() then
// advances the device, starts what has arrived through startArrived(), drops finished one-shots
// and passes on changed volumes, so it has to run regularly. Plays are recorded when asked for,
// not when they become audible.
void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake);
}

AudioSystem& AudioSource::sound() const {
    AudioSystem* sys = world().services().audio;
    if (!sys) programmerError("an audio source in a world without sound; hand the world an AudioSystem");
    return *sys;
}

void AudioSource::awake() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    // The waits are cleared too, or a clip arriving later would start on a source that is switched
    // off.
    mainWaits_ = false;
    shotsWaiting_.clear();
    AudioDevice& d = sound().device();
    if (main_ >= 0) d.stop(main_);
    for (VoiceId v : shots_) d.stop(v);
    main_ = -1;
    shots_.clear();
}

void AudioSource::onDestroy() { onDisable(); }

void AudioSource::play() {
    AudioSystem& sys = sound();
    // Stopping comes before the checks below, so play() without a clip or on a disabled source
    // still silences the old one.
    if (main_ >= 0) sys.device().stop(main_);
    main_ = -1;
    mainWaits_ = false;
    if (!clip || !isActiveAndEnabled()) return;
    if (clip->coming) mainWaits_ = true;
    else main_ = sys.device().play(clip->id, std::clamp(volume, 0.f, 1.f), loop);
    // Keeps the unclamped value because update() compares it with the field: a volume of 1.5
    // sounds at 1 and is not sent again every frame.
    applied_ = volume;
    sys.record(*this, *clip, false, loop, volume);
}

void AudioSource::stop() {
    if (main_ >= 0) sound().device().stop(main_);
    main_ = -1;
    mainWaits_ = false;
}

void AudioSource::playOneShot(const ClipRef& c) {
    if (!c || !isActiveAndEnabled()) return;
    AudioSystem& sys = sound();
    if (c->coming) {
        shotsWaiting_.push_back({c, world().time()});
    } else {
        VoiceId v = sys.device().play(c->id, std::clamp(volume, 0.f, 1.f), false);
        if (v >= 0) shots_.push_back(v);
    }
    sys.record(*this, *c, true, false, volume);
}

void AudioSource::startArrived(double now) {
    AudioDevice& d = sound().device();
    const float v = std::clamp(volume, 0.f, 1.f);
    if (mainWaits_ && clip && !clip->coming) {
        mainWaits_ = false;
        main_ = d.play(clip->id, v, loop);
    }
    std::erase_if(shotsWaiting_, [&](const WaitingShot& w) {
        if (w.clip->coming) return false;
        // A 2 s clip asked for at 10 s still starts, from its beginning, if it arrives at 11.5 s,
        // but is dropped at 12 s.
        if (now - w.askedAt < double(w.clip->length))
            if (VoiceId id = d.play(w.clip->id, v, false); id >= 0) shots_.push_back(id);
        return true;
    });
}

bool AudioSource::isPlaying() const { return mainWaits_ || (main_ >= 0 && sound().device().isPlaying(main_)); }

void AudioSource::setVolume(float v) {
    volume = v;
    AudioDevice& d = sound().device();
    float clamped = std::clamp(v, 0.f, 1.f);
    if (main_ >= 0) d.setVolume(main_, clamped);
    for (VoiceId s : shots_) d.setVolume(s, clamped);
    applied_ = v;
}

void AudioSystem::update(float dt) {
    // Advancing first means voices that end in this step are dropped below, and clips started
    // below do not lose this step's time.
    device_.advance(dt);
    for (AudioSource* s : world_.all<AudioSource>()) {
        if (s->mainWaits_ || !s->shotsWaiting_.empty()) s->startArrived(world_.time());
        std::erase_if(s->shots_, [&](VoiceId v) { return !device_.isPlaying(v); });
        if (s->applied_ != s->volume) s->setVolume(s->volume);
    }
}

void AudioSystem::record(const AudioSource& s, const AudioClip& c, bool oneShot, bool loop, float vol) {
    // Trims in bulk so the costly shift is rare: at 10001 entries the oldest 5000 go.
    if (history_.size() > 10000) history_.erase(history_.begin(), history_.begin() + 5000);
    history_.push_back({s.sceneObject().name(), c.name, oneShot, loop, vol, world_.time()});
}

}  // namespace eng
