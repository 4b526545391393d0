// The scene between stages: a spinner turns at 50 degrees a second under the
// banner; at 179 degrees an interstitial is asked for, the curtain closes, the
// banner hides, and 1.2 s later the scene of the requested level loads.
#pragma once
#include "RunState.h"
#include "core/Component.h"

namespace pizza {

class LoadingScene : public eng::Component {
public:
    static inline int& loadingLevel = runState().loading.level;  // level of the scene to load next
    static inline int& AdNumber = runState().loading.adNumber;   // interstitial requests, counted 1..4

    eng::Handle<eng::SceneObject> spinner;
    eng::Handle<eng::SceneObject> Splash;

    static constexpr float kDegreesPerSecond = 50.f;
    static constexpr float kLastAngle = 179.f;

    // Into the loading scene, which then loads the stage of `level` (SceneId::level).
    static void LoadingNextScene(int level);

    static void reflect(eng::TypeBuilder<LoadingScene>& t);
    void start() override;
    void update() override;
    bool turning() const { return isLoading; }

private:
    void showAd();
    bool isLoading = false;
};

}  // namespace pizza
