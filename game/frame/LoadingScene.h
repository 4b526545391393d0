// The scene between stages: a spinner turns at 50 degrees a second under the
// banner; at 179 degrees an interstitial is asked for, the curtain closes, the
// banner hides, and 1.2 s later the scene of the requested level loads.
#pragma once
#include <array>
#include <string>

#include "core/Component.h"

namespace pizza {

class LoadingScene : public eng::Component {
public:
    static int loadingLevel;  // level of the scene to load next
    static int AdNumber;      // interstitial requests, counted 1..4

    eng::Handle<eng::SceneObject> spinner;
    eng::Handle<eng::SceneObject> Splash;

    // Level numbers: the stage scenes in play order.
    static constexpr std::array<const char*, 9> kLevels = {
        "1.MainMenu", "2.CashierScene", "3.Cooking", "4.Slicing", "5.Topping",
        "6.Baking",   "7.Spinwheel",    "8.Packing", "9.Cleaning"};
    static constexpr float kDegreesPerSecond = 50.f;
    static constexpr float kLastAngle = 179.f;

    static void LoadingNextScene(int scene);
    static void resetForNewRun();

    static void reflect(eng::TypeBuilder<LoadingScene>& t);
    void start() override;
    void update() override;
    bool turning() const { return isLoading; }

private:
    void showAd();
    void gotoNextScene();
    bool isLoading = false;
};

// Plays "Closing" on a curtain object's animator (the stage exit's first step).
void closeCurtain(eng::SceneObject* curtain);

}  // namespace pizza
