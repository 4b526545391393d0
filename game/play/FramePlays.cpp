// How the built-in player goes through the menu and the loading scene.
#include "frame/Scenes.h"
#include "play/AutoPlayer.h"

namespace pizza {

namespace {

// The menu: answer the notice and the consent question, look into each panel
// on the first visit, then press Play.
class MenuPlay : public ScenePlay {
public:
    void think(AutoPlayer& p) override {
        if (p.sceneTime() < 1.0) return p.wait(0.2f);  // the curtain opens
        if (p.visible("PolicyNotice")) {
            p.screenshot("notice");
            p.tapUi("PolicyNotice/Panel/PolicyButton");
            return;
        }
        if (p.visible("PrivacyPanel")) {
            p.screenshot("consent_privacy");
            p.tapUi("PrivacyPanel/Panel/PrivacyOkButton");
            return;
        }
        if (p.visible("ConsentPanel")) {
            if (!lookedAtPrivacy_) {
                lookedAtPrivacy_ = true;
                p.screenshot("consent");
                p.tapUi("ConsentPanel/Panel/PrivacyInfoButton");
                p.wait(0.3f);
                return;
            }
            // Some players agree, some do not.
            p.tapUi(p.options().seed % 2 ? "ConsentPanel/Panel/AcceptButton" : "ConsentPanel/Panel/DeclineButton");
            return;
        }
        if (p.firstVisit() && step_ < kTour) return tour(p);
        if (p.sceneTime() < 2.5) return p.wait(0.2f);  // the banner comes 2 s after the menu opens
        // A dialog something else opened (a stray press, the back key) is closed first.
        for (const char* close : {"ExitPopup/Panel/NoButton", "SettingPanel/Panel/CloseButton",
                                  "NoticePanel/Panel/NoticeOk", "PolicyPopup/Panel/OkButton"})
            if (p.tapUi(close)) return p.wait(0.3f);
        // Play again if the first press did not take the menu away.
        if (!played_ || p.sceneTime() > playedAt_ + 4) {
            if (!played_) p.screenshot("banner");
            played_ = true;
            playedAt_ = p.sceneTime();
            p.tapUi("PlayButton");
        }
        p.wait(0.5f);
    }

private:
    // A look into each panel: settings (both switches off and on again), the
    // privacy popup, and the exit question on the back key.
    void tour(AutoPlayer& p) {
        switch (step_++) {
            case 0: p.tapUi("SettingsButton"); p.wait(0.3f); p.screenshot("settings"); break;
            case 1: p.tapUi("VolumeBtn"); p.tapUi("MusicBtn"); p.wait(0.2f); p.screenshot("settings_off"); break;
            case 2: p.tapUi("VolumeBtn"); p.tapUi("MusicBtn"); p.tapUi("SettingPanel/Panel/CloseButton"); break;
            case 3: p.tapUi("PrivacyButton"); p.wait(0.3f); p.screenshot("privacy"); break;
            case 4: p.tapUi("PolicyPopup/Panel/LinkButton"); p.wait(0.3f); p.screenshot("privacy_notice"); break;
            case 5: p.tapUi("NoticePanel/Panel/NoticeMore"); p.wait(0.3f); p.screenshot("privacy_notice_more"); break;
            case 6: p.back(); p.wait(0.3f); break;  // the notice closes, the popup stays
            case 7: p.tapUi("PolicyPopup/Panel/ChangeChoiceButton"); p.wait(0.3f); p.screenshot("consent_again"); break;
            case 8: p.back(); p.wait(0.3f); p.screenshot("exit"); break;
            case 9: p.tapUi("ExitPopup/Panel/NoButton"); p.wait(0.3f); break;
        }
    }
    static constexpr size_t kTour = 10;
    size_t step_ = 0;
    bool lookedAtPrivacy_ = false;
    bool played_ = false;
    double playedAt_ = 0;
};

// The loading scene needs nothing but patience; the banner is worth a look.
class LoadingPlay : public ScenePlay {
public:
    void think(AutoPlayer& p) override {
        if (!shot_ && p.sceneTime() > 2.0 && p.firstVisit()) {
            shot_ = true;
            p.screenshot("spinner");
        }
        p.wait(0.25f);
    }

private:
    bool shot_ = false;
};

}  // namespace

void registerFramePlays() {
    AutoPlayer::registerPlay(scene::MainMenu, [] { return std::make_unique<MenuPlay>(); });
    AutoPlayer::registerPlay(scene::Loading, [] { return std::make_unique<LoadingPlay>(); });
}

}  // namespace pizza
