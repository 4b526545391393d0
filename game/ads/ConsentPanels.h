// The panels that let the ads start: the policy notice (`AdsConsent`), the
// consent question with the privacy text (`ConcentAndPolicy`), and the ads
// test panel (`AdsCallingScript`, shown only when the game is started with
// --ads-test-panel).
#pragma once
#include "core/Component.h"
#include "ui/Ui.h"

namespace pizza {

class AdsConsent : public eng::Component {
public:
    eng::Handle<eng::Button> PolicyButton;
    static void reflect(eng::TypeBuilder<AdsConsent>& t);
    void start() override;
    void ButtonTapped();

    static constexpr int kAcknowledged = 100;
};

class ConcentAndPolicy : public eng::Component {
public:
    eng::Handle<eng::SceneObject> consentPanel;
    eng::Handle<eng::SceneObject> privacyPanel;
    static void reflect(eng::TypeBuilder<ConcentAndPolicy>& t);
    void start() override;
    void Accept();
    void Decline();
    void ShowPrivacy();
    void PrivacyOkay();
    // The notice was read: the question follows, unless it was answered before.
    void AskAfterNotice();
    // The question again, from the privacy popup: the new answer replaces the old.
    void AskAgain();

private:
    void choose(int consent);
};

// The notice, the consent question or its privacy text is up: the back key waits.
bool consentPanelsUp(eng::World& world);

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
    void InitializeAds();
    void ShowIntersitial();
    void ShowBanner();
    void HideBanner();
    void ShowRewardedAd();
    void RewardSuccessfull();
    void RewardFailed();
    void OpenPanel();
    void ClosePanel();
};

}  // namespace pizza
