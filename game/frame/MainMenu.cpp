// The main menu: Play, the panels and their switches, the banner, the exit question.
#include "frame/MainMenu.h"
#include "Shared.h"

#include "Engine.h"
#include "frame/StageLooks.h"
#include "ads/ConsentQuestion.h"
#include "ads/ConsentPanels.h"
#include "ads/MobAdsNetwork.h"
#include "audio/Audio.h"
#include "core/Random.h"
#include "frame/GameManager.h"
#include "frame/LoadingScene.h"
#include "frame/PrivacyNotice.h"
#include "frame/SoundManager.h"
#include "input/Input.h"
#include "render/Sprites.h"
#include "settings/Settings.h"

#include <vector>

namespace pizza {

void MainMenu::reflect(eng::TypeBuilder<MainMenu>& t) {
    t.field("exitPopup", &MainMenu::exitPopup)
        .field("policyPopup", &MainMenu::policyPopup)
        .field("SettingPanel", &MainMenu::SettingPanel)
        .field("privacyNotice", &MainMenu::privacyNotice)
        .field("Splash", &MainMenu::Splash)
        .staticField("isAllowedToTap", &runState().menu.isAllowedToTap)
        .field("VolumeButton", &MainMenu::VolumeButton)
        .field("VolumeOn", &MainMenu::VolumeOn)
        .field("VolumeOff", &MainMenu::VolumeOff)
        .field("MusicButton", &MainMenu::MusicButton)
        .field("MusicOn", &MainMenu::MusicOn)
        .field("MusicOff", &MainMenu::MusicOff)
        .field("privacyPolicyUrl", &MainMenu::privacyPolicyUrl);
}

bool MainMenu::on(const char* key) { return eng::settings().getInt(key) == 1; }

static void picture(const eng::Handle<eng::Image>& h, const eng::SpriteRef& s) {
    if (auto* im = h.get()) im->sprite = s;
}

void MainMenu::applyMusicSwitch(bool musicOn) {
    if (BgSoundController* m = music())
        if (auto* src = m->sceneObject().getComponent<eng::AudioSource>()) src->setVolume(musicOn ? BgSoundController::kMusicVolume : 0.f);
    picture(VolumeButton, musicOn ? VolumeOn : VolumeOff);
}

void MainMenu::start() {
    setShown(exitPopup, false);
    setShown(SettingPanel, false);
    if (auto* notice = eng::componentOfType<PrivacyNotice>(privacyNotice.get())) notice->link = privacyPolicyUrl;
    runState().menu.isAllowedToTap = true;
    eng::Settings& s = eng::settings();
    if (s.getInt("IsFirstTime") != 0) {
        applyMusicSwitch(on("Volume"));
        bool effects = on("Music");
        picture(MusicButton, effects ? MusicOn : MusicOff);
        if (auto* sm = sound()) sm->applyEffectsSwitch(effects);
    } else {
        // The first opening writes the defaults and leaves the scene's volumes alone.
        s.setInt("IsFirstTime", 1);
        s.setInt("Music", 1);
        s.setInt("Volume", 1);
    }
    startRoutine(bannerSoon());
    startRoutine(play());
    startRoutine(backKeys());
}

namespace {
// The events the menu's buttons raise, in the order play() awaits them.
enum class MenuEvent : size_t { Play, Settings, SettingsClose, Music, Effects, Privacy, PrivacyOk, PrivacyRead, AdsChoice, ExitYes, ExitNo };
const std::vector<std::string> kMenuEvents = {"play",    "settings",  "settingsClose", "music",  "effects", "privacy",
                                              "privacyOk", "privacyRead", "adsChoice",   "exitYes", "exitNo"};
}  // namespace

// Each press of a button does its one thing, until Play leaves the menu (or
// the exit question's Yes ends the game).
eng::Routine MainMenu::play() {
    for (;;) {
        // (Awaited before the switch: GCC 12 trips on a co_await in a switch condition.)
        size_t pressed = co_await eng::uiEventOf(world(), kMenuEvents);
        switch (MenuEvent(pressed)) {
        case MenuEvent::Play: leave(); co_return;
        case MenuEvent::Settings: openSettings(); break;
        case MenuEvent::SettingsClose: closeSettings(); break;
        case MenuEvent::Music: switchMusic(); break;
        case MenuEvent::Effects: switchEffects(); break;
        case MenuEvent::Privacy: openPrivacy(); break;
        case MenuEvent::PrivacyOk: closePrivacy(); break;
        case MenuEvent::PrivacyRead: readPrivacy(); break;
        case MenuEvent::AdsChoice: changeAdsChoice(); break;
        case MenuEvent::ExitYes: eng::Engine::current().quit(); break;
        case MenuEvent::ExitNo: setShown(exitPopup, false); break;
        }
    }
}

// The banner shows 2 s after the menu opens, unless a dialog is up by then.
eng::Routine MainMenu::bannerSoon() {
    co_await eng::wait(2);
    bannerWanted_ = true;
    bannerShown_ = !dialogUp();
    if (auto* a = ads()) bannerShown_ ? a->showBanner() : a->hideBanner();
}

void MainMenu::update() { keepBannerClearOfDialogs(); }

eng::Routine MainMenu::backKeys() {
    eng::Input* in = world().services().input;
    if (!in) co_return;
    for (;;) {
        co_await in->back;
        backKey();
    }
}

static bool up(const eng::Handle<eng::SceneObject>& h) { return h && h->activeInTree(); }

bool MainMenu::dialogUp() {
    return consentPanelsUp(world()) || up(privacyNotice) || up(policyPopup) || up(SettingPanel) || up(exitPopup);
}

// The banner stays tappable above a dimmed panel: while a dialog is up it is
// hidden, and it comes back when the last one closes.
void MainMenu::keepBannerClearOfDialogs() {
    bool show = bannerWanted_ && !dialogUp();
    if (show == bannerShown_) return;
    bannerShown_ = show;
    if (auto* a = ads()) show ? a->showBanner() : a->hideBanner();
}

void MainMenu::backKey() {
    // The privacy text read from the consent question closes, back to the question.
    for (ConsentQuestion* c : world().all<ConsentQuestion>())
        if (c->privacyPanel && c->privacyPanel->activeInTree()) return c->privacyOkay();
    if (consentPanelsUp(world())) return;  // answered by its own buttons only
    if (auto* notice = eng::componentOfType<PrivacyNotice>(privacyNotice.get()); notice && notice->isOpen()) {
        notice->close();
    } else if (up(policyPopup)) {
        closePrivacy();
    } else if (up(SettingPanel)) {
        closeSettings();
    } else if (up(exitPopup)) {
        setShown(exitPopup, false);
    } else if (runState().menu.isAllowedToTap) {
        setShown(exitPopup, true);
    }
}

void MainMenu::leave() {
    runState().menu.isAllowedToTap = false;
    bannerWanted_ = false;
    leaveStage(*this, Splash.get(), [this] { return afterPlay(); }, ExitSound::LetsPlay);
    if (auto* a = ads()) a->hideBanner();
}

// The first Play of a start of the game cleans the kitchen; every later one
// goes to the dough kitchen.
Destination MainMenu::afterPlay() {
    GameManager& gm = runState().game;
    if (gm.isPlayedCleaning) return Destination::throughLoading(scene::Cooking);
    gm.isPlayedCleaning = true;
    return Destination::throughLoading(scene::Cleaning);
}

void MainMenu::openSettings() {
    runState().menu.isAllowedToTap = false;
    setShown(SettingPanel, true);
}

void MainMenu::closeSettings() {
    runState().menu.isAllowedToTap = true;
    setShown(SettingPanel, false);
}

void MainMenu::switchMusic() {
    bool nowOn = !on("Volume");
    eng::settings().setInt("Volume", nowOn ? 1 : 0);
    applyMusicSwitch(nowOn);
}

void MainMenu::switchEffects() {
    bool nowOn = !on("Music");
    picture(MusicButton, nowOn ? MusicOn : MusicOff);
    eng::settings().setInt("Music", nowOn ? 1 : 0);
    if (auto* sm = sound()) sm->applyEffectsSwitch(nowOn);
}

void MainMenu::openPrivacy() {
    runState().menu.isAllowedToTap = false;
    setShown(policyPopup, true);
}

void MainMenu::closePrivacy() {
    runState().menu.isAllowedToTap = true;
    setShown(policyPopup, false);
}

// The notice's text in the game; the link opens from there. Without the
// reader, the link at once.
void MainMenu::readPrivacy() {
    if (auto* s = sound()) s->playEffect(s->buttonClick);
    if (auto* notice = eng::componentOfType<PrivacyNotice>(privacyNotice.get())) return notice->open();
    eng::Engine& e = eng::Engine::current();
    e.openUrl(privacyPolicyUrl.empty() ? e.assetUrl(kShippedPrivacyNotice) : privacyPolicyUrl);
}

// One dialog at a time: the privacy popup gives way to the consent question.
void MainMenu::changeAdsChoice() {
    if (auto* s = sound()) s->playEffect(s->buttonClick);
    closePrivacy();
    for (ConsentQuestion* c : world().all<ConsentQuestion>()) c->askAgain();
}

}  // namespace pizza
