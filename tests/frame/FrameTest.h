// Helpers for the game frame's scene tests: stored answers to the notice and
// the consent question, the ads service and SDK, what a scene asked to load.
#pragma once
#include <string>

#include "SceneTest.h"
#include "Shared.h"
#include "ads/AdsSdk.h"
#include "ads/MobAdsNetwork.h"
#include "anim/Animation.h"
#include "core/World.h"
#include "frame/GameManager.h"
#include "frame/LoadingScene.h"
#include "frame/SoundManager.h"
#include "frame/MainMenu.h"
#include "ui/Ui.h"

namespace pizza::test {

class FrameTest : public SceneTest {
protected:
    // A player who answered the notice and the consent question in an earlier run.
    void startAsReturningPlayer(int consent = 1) {
        settings().setInt("PolicyOff", 100);
        settings().setInt("ConsentSet", consent);
        settings().setInt("IsFirstTime", 1);
        settings().setInt("Volume", 1);
        settings().setInt("Music", 1);
        restartProgram();
    }
    // The menu, once its curtain has opened (until then it covers the buttons).
    void openMenu() {
        load("1.MainMenu");
        run(1);
    }
    // The value on disk, as the next run of the program will read it.
    int stored(const std::string& key, int fallback = -1) const {
        eng::Settings fresh(engine_()->settings().path());
        return fresh.hasKey(key) ? fresh.getInt(key) : fallback;
    }
    // Into the loading scene with a level number of its own, as the way out of
    // a stage leaves it (one that names no scene keeps the loading scene there).
    void intoLoadingWithLevel(int level) {
        runState().loading.level = level;
        runState().loading.fromCounter = false;
        engine().scenes().load(std::string(scene::Loading.name));
    }
    eng::AdsSdk& sdk() { return engine().ads(); }
    MobAdsNetwork* ads() const { return pizza::ads(); }
    // The scene a load was asked for: loaded, or not built yet.
    bool reached(const std::string& scene) const {
        return lastLoaded() == scene || engine_()->scenes().lastMissing() == scene;
    }
    std::string curtainState(eng::SceneObject* curtain) const {
        auto* a = curtain ? curtain->getComponent<eng::Animator>() : nullptr;
        return a ? a->currentState() : "<no curtain>";
    }
    float volumeOf(const std::string& path) const {
        auto* s = get<eng::AudioSource>(path);
        return s ? s->volume : -1;
    }
    int count(const std::string& name) const {
        int n = 0;
        const_cast<FrameTest*>(this)->world().forEachObject([&](eng::SceneObject& g) {
            if (g.name() == name && !g.destroyPending()) ++n;
        });
        return n;
    }
    int timesPlayed(const std::string& clip) const {
        int n = 0;
        for (auto& c : clipsPlayed()) n += c == clip;
        return n;
    }
    void waitForAds() {
        ASSERT_TRUE(runUntil([&] {
            return ads() && ads()->initialized && MobAdsNetwork::interstitial && MobAdsNetwork::interstitial->isLoaded();
        }));
    }

private:
    eng::Engine* engine_() const { return &const_cast<FrameTest*>(this)->engine(); }
};

}  // namespace pizza::test
