// The main menu, played by one script that waits on its buttons' events:
// Play, the exit question on the back key, the settings panel with the music
// and effects switches, the privacy popup and its link, and the banner 2 s
// after the menu opens.
#pragma once
#include <string>

#include "RunState.h"
#include "core/Component.h"
#include "core/Routine.h"
#include "frame/BlinkEffect.h"  // the menu's flickering sign
#include "frame/LeaveStage.h"
#include "scene/Assets.h"
#include "ui/Ui.h"

namespace pizza {

class MainMenu : public eng::Component {
public:
    eng::Handle<eng::SceneObject> exitPopup;
    eng::Handle<eng::SceneObject> policyPopup;
    eng::Handle<eng::SceneObject> SettingPanel;
    eng::Handle<eng::SceneObject> privacyNotice;  // the notice read in the game ("Read more")
    eng::Handle<eng::SceneObject> Splash;
    eng::Handle<eng::Image> VolumeButton;
    eng::SpriteRef VolumeOn, VolumeOff;
    eng::Handle<eng::Image> MusicButton;
    eng::SpriteRef MusicOn, MusicOff;
    // Where the privacy link leads; empty: the notice shipped with the game.
    std::string privacyPolicyUrl;

    static void reflect(eng::TypeBuilder<MainMenu>& t);
    void start() override;
    void update() override;

    // What the menu's buttons do, each on its event.
    void openSettings();
    void closeSettings();
    void switchMusic();
    void switchEffects();
    void openPrivacy();
    void closePrivacy();
    void readPrivacy();
    void changeAdsChoice();
    // The back key: closes the top dialog (the notice read in the game, the
    // privacy popup, the settings, the exit question itself), else asks
    // whether to leave; nothing while a consent or notice panel is up.
    void backKey();
    // A dialog of the menu is up (the consent panels included).
    bool dialogUp();

    static constexpr const char* kShippedPrivacyNotice = "privacy-policy.html";

private:
    eng::Routine play();
    eng::Routine bannerSoon();
    eng::Routine backKeys();
    void leave();
    void keepBannerClearOfDialogs();
    bool bannerWanted_ = false;  // the menu has asked for its banner
    bool bannerShown_ = false;
    Destination afterPlay();
    void applyMusicSwitch(bool on);
    static bool on(const char* key);
};

}  // namespace pizza
