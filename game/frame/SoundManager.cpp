// The sound effects of a scene and their switch.
#include "frame/SoundManager.h"

#include "Engine.h"
#include "core/Random.h"
#include "settings/Settings.h"

namespace pizza {

// Plays a scene's sounds through two sources: effectSource takes overlapping one-shots, loopSource
// holds a single running clip. awake publishes this component and takes the volume switch from the
// settings; the cheer and hit calls pick a random clip and go through playEffect. A missing source
// makes a call do nothing.
eng::Handle<SoundManager> SoundManager::instance;

void SoundManager::reflect(eng::TypeBuilder<SoundManager>& t) {
    t.field("effectSource", &SoundManager::effectSource)
        .field("loopSource", &SoundManager::loopSource)
        .field("buttonClick", &SoundManager::buttonClick)
        .field("hitPSEffect", &SoundManager::hitPSEffect)
        .field("arrayOfCheerUps", &SoundManager::arrayOfCheerUps)
        .field("LetsPlay", &SoundManager::LetsPlay)
        .field("Mixing", &SoundManager::Mixing)
        .method("playCheerUp", &SoundManager::playCheerUp)
        .method("playHitEffect", &SoundManager::playHitEffect)
        .method("stopLoop", &SoundManager::stopLoop);
}

void SoundManager::awake() {
    instance = eng::Handle<SoundManager>(this);
    // The saved "Music" entry decides the effects' volume here: 1 gives 0.3, anything else 0.
    eng::Settings& s = eng::settings();
    // Until the menu has opened once, the scene's own volumes stand.
    if (s.getInt("IsFirstTime") == 1) applyEffectsSwitch(s.getInt("Music") == 1);
}

void SoundManager::applyEffectsSwitch(bool on) {
    // Off is volume 0, not a stop: a running loop goes on unheard and can be heard again once
    // switched on.
    float v = on ? kEffectsVolume : 0.f;
    if (auto* e = effectSource.get()) e->setVolume(v);
    if (auto* l = loopSource.get()) l->setVolume(v);
}

void SoundManager::playEffect(const eng::ClipRef& x) {
    if (auto* e = effectSource.get()) e->playOneShot(x);
}

void SoundManager::playLoop(const eng::ClipRef& x) {
    auto* l = loopSource.get();
    if (!l) return;
    // One source holds one clip, so a new loop takes the place of the last.
    l->clip = x;
    l->play();
}

void SoundManager::stopLoop() {
    auto* l = loopSource.get();
    if (!l) return;
    l->stop();
    l->clip.reset();
}

void SoundManager::playCheerUp() {
    // An empty list has no valid index to draw, so this check must come before the pick.
    if (arrayOfCheerUps.empty()) return;
    playEffect(arrayOfCheerUps[size_t(eng::random().range(0, int(arrayOfCheerUps.size())))]);
}

void SoundManager::playHitEffect() {
    if (hitPSEffect.empty()) return;
    playEffect(hitPSEffect[size_t(eng::random().range(0, int(hitPSEffect.size())))]);
}

}  // namespace pizza
