// The ads test panel, shown only when the game is started with --ads-test-panel.
#pragma once
#include "core/Component.h"
#include "ui/Ui.h"

namespace pizza {

class AdsCallingScript : public eng::Component {
public:
    int success = 0;
    int fails = 0;
    eng::Handle<eng::Text> successCount;
    eng::Handle<eng::Text> failCOunt;
    eng::Handle<eng::SceneObject> panel;  // the buttons, opened from a small tab

    static bool enabled;  // set from the command line

    static void reflect(eng::TypeBuilder<AdsCallingScript>& t);
    void start() override;
    void initializeAds();
    void showInterstitial();
    void showBanner();
    void hideBanner();
    void showRewardedAd();
    void rewardSuccessful();
    void rewardFailed();
    void openPanel();
    void closePanel();
};

}  // namespace pizza
