// The scene between stages: a spinner turns at 50 degrees a second under the
// banner; at 179 degrees the curtain closes, the banner hides, and 1.2 s later
// the scene of the requested level loads. Interstitials are paced for the
// player: none before the first paid order, then at most one an order, on the
// pass from the counter to the kitchen after the box was paid for.
#pragma once
#include "RunState.h"
#include "core/Component.h"
#include "frame/Scenes.h"

namespace pizza {

class LoadingScene : public eng::Component {
public:
    eng::Handle<eng::SceneObject> spinner;
    eng::Handle<eng::SceneObject> Splash;

    static constexpr float kDegreesPerSecond = 50.f;
    static constexpr float kLastAngle = 179.f;

    // Into the loading scene, which then loads `next` (a stage it knows by its level).
    static void loadingNextScene(const SceneId& next);

    static void reflect(eng::TypeBuilder<LoadingScene>& t);
    void start() override;
    void update() override;
    bool turning() const { return isLoading; }

    // An order was paid: the next pass from the counter to the kitchen may show an interstitial.
    static void orderPaid() { runState().loading.interstitialOwed = true; }
    // Whether this pass asks for an interstitial.
    static bool interstitialDue();

private:
    void showAd();
    bool isLoading = false;
};

}  // namespace pizza
