// The sound-effect player of a scene (one per scene, the newest is `instance`).
#pragma once
#include <vector>

#include "Shared.h"  // sound(): the live player
#include "audio/Audio.h"
#include "core/Component.h"
#include "frame/BgSoundController.h"  // the music beside the effects

namespace pizza {

class SoundManager : public eng::Component {
public:
    static eng::Handle<SoundManager> instance;

    eng::Handle<eng::AudioSource> effectSource;
    eng::Handle<eng::AudioSource> loopSource;
    eng::ClipRef buttonClick;
    std::vector<eng::ClipRef> hitPSEffect;
    std::vector<eng::ClipRef> arrayOfCheerUps;
    eng::ClipRef LetsPlay;
    eng::ClipRef Mixing;

    static void reflect(eng::TypeBuilder<SoundManager>& t);
    void awake() override;

    void playEffect(const eng::ClipRef& x);
    void playLoop(const eng::ClipRef& x);
    void stopLoop();
    void playCheerUp();
    void playHitEffect();
    // Both effect volumes: 0.3 when effects are on, else 0.
    void applyEffectsSwitch(bool on);

    static constexpr float kEffectsVolume = 0.3f;
};

// A button's click, and a clip as an effect, on the live player (if any).
inline void playClick() {
    if (auto* s = sound()) s->playEffect(s->buttonClick);
}
inline void playClip(const eng::ClipRef& clip) {
    if (auto* s = sound(); s && clip) s->playEffect(clip);
}

}  // namespace pizza
