// The main menu: Play, the panels and their switches, the banner, the exit question.
#include "frame/_1MainMenu.h"

#include "Engine.h"
#include "frame/StageLooks.h"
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

namespace pizza {

// Runs the menu from button handlers bound by name and a per-frame update that handles the back
// key and then the banner. Which dialog is up is read from the scene objects themselves, while
// isAllowedToTap, shared through the run state, decides whether the back key may ask about
// leaving. The two sound switches live in the settings, are applied by start and are flipped by
// their buttons. The banner follows two flags, wanted and shown, so that dialogs can hide it for a
// while without cancelling the request.
void _1MainMenu::reflect(eng::TypeBuilder<_1MainMenu>& t) {
    t.field("exitPopup", &_1MainMenu::exitPopup)
        .field("policyPopup", &_1MainMenu::policyPopup)
        .field("SettingPanel", &_1MainMenu::SettingPanel)
        .field("privacyNotice", &_1MainMenu::privacyNotice)
        .field("Splash", &_1MainMenu::Splash)
        .staticField("isAllowedToTap", &_1MainMenu::isAllowedToTap)
        .field("VolumeButton", &_1MainMenu::VolumeButton)
        .field("VolumeOn", &_1MainMenu::VolumeOn)
        .field("VolumeOff", &_1MainMenu::VolumeOff)
        .field("MusicButton", &_1MainMenu::MusicButton)
        .field("MusicOn", &_1MainMenu::MusicOn)
        .field("MusicOff", &_1MainMenu::MusicOff)
        .field("privacyPolicyUrl", &_1MainMenu::privacyPolicyUrl)
        .method("PlayPress", &_1MainMenu::PlayPress)
        .method("YesBtn", &_1MainMenu::YesBtn)
        .method("NoBtn", &_1MainMenu::NoBtn)
        .method("SettingPanelBtn", &_1MainMenu::SettingPanelBtn)
        .method("SettingPanelClose", &_1MainMenu::SettingPanelClose)
        .method("volumeBtn", &_1MainMenu::volumeBtn)
        .method("MusicBtn", &_1MainMenu::MusicBtn)
        .method("policyBtn", &_1MainMenu::policyBtn)
        .method("policyOk", &_1MainMenu::policyOk)
        .method("visitWebsite", &_1MainMenu::visitWebsite)
        .method("changeAdsChoice", &_1MainMenu::changeAdsChoice)
        .method("forBannerAd", &_1MainMenu::forBannerAd);
}

bool _1MainMenu::on(const char* key) { return eng::settings().getInt(key) == 1; }

static void picture(const eng::Handle<eng::Image>& h, const eng::SpriteRef& s) {
    if (auto* im = h.get()) im->sprite = s;
}

// The names are crossed: the "Volume" setting and VolumeButton belong to the music, whereas the
// "Music" setting and MusicButton belong to the sound effects. Keep the pairs together when
// changing either switch.
void _1MainMenu::applyMusicSwitch(bool musicOn) {
    if (eng::SceneObject* bg = eng::find("Bg Sound"))
        if (auto* src = bg->getComponent<eng::AudioSource>()) src->setVolume(musicOn ? BgSoundController::kMusicVolume : 0.f);
    picture(VolumeButton, musicOn ? VolumeOn : VolumeOff);
}

void _1MainMenu::start() {
    setShown(exitPopup, false);
    setShown(SettingPanel, false);
    // The flag outlives this component and PlayPress leaves it false, so a menu opened again must
    // set it back or the back key could not ask about leaving.
    isAllowedToTap = true;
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
    // Called by name, so the string must match the entry in reflect. Until it runs bannerWanted_
    // is false and update leaves the banner alone.
    invoke("forBannerAd", 2);
}

void _1MainMenu::update() {
    // Handled before the banner, so a dialog that the key opens or closes already counts in this
    // frame's banner check.
    if (eng::input().backPressed()) backKey();
    keepBannerClearOfDialogs();
}

// Asks for activity in the whole tree: a panel that is active itself but sits under an inactive
// parent is not up.
static bool up(const eng::Handle<eng::SceneObject>& h) { return h && h->activeInTree(); }

bool _1MainMenu::dialogUp() {
    return consentPanelsUp(world()) || up(privacyNotice) || up(policyPopup) || up(SettingPanel) || up(exitPopup);
}

// The banner stays tappable above a dimmed panel: while a dialog is up it is
// hidden, and it comes back when the last one closes.
void _1MainMenu::keepBannerClearOfDialogs() {
    bool show = bannerWanted_ && !dialogUp();
    // The ads are called only when the state changes, not on each frame.
    if (show == bannerShown_) return;
    bannerShown_ = show;
    if (auto* ads = MobAdsNetwork::instance.get()) show ? ads->showBanner() : ads->HideBanner();
}

void _1MainMenu::backKey() {
    if (consentPanelsUp(world())) return;  // answered by its own buttons only
    // The tests run from the topmost dialog down and one press closes one dialog. With the notice
    // open over the privacy popup, the first press closes the notice and the second the popup.
    if (auto* notice = eng::componentOfType<PrivacyNotice>(privacyNotice.get()); notice && notice->isOpen()) {
        notice->Close();
    } else if (up(policyPopup)) {
        policyOk();
    } else if (up(SettingPanel)) {
        SettingPanelClose();
    } else if (up(exitPopup)) {
        NoBtn();
    } else if (isAllowedToTap) {
        setShown(exitPopup, true);
    }
}

void _1MainMenu::forBannerAd() {
    bannerWanted_ = true;
    // Sets the state outright instead of waiting for a change. If a dialog is up at this moment
    // the banner stays hidden, and update shows it once the dialog has closed.
    bannerShown_ = !dialogUp();
    if (auto* ads = MobAdsNetwork::instance.get()) bannerShown_ ? ads->showBanner() : ads->HideBanner();
}

void _1MainMenu::PlayPress() {
    isAllowedToTap = false;
    // Withdraws the request, so that a dialog closing during the departure does not bring the
    // banner back.
    bannerWanted_ = false;
    leaveStage(*this, Splash.get(), [this] { return afterPlay(); }, ExitSound::LetsPlay);
    if (auto* ads = MobAdsNetwork::instance.get()) ads->HideBanner();
}

// The first Play of a start of the game cleans the kitchen; every later one
// goes to the dough kitchen.
Destination _1MainMenu::afterPlay() {
    GameManager& gm = GameManager::Instance();
    if (gm.isPlayedCleaning) return Destination::throughLoading(scene::Cooking);
    // Asking for the destination changes the answer: the first call gives Cleaning, a second one
    // would give Cooking. It must therefore be asked once for each departure.
    gm.isPlayedCleaning = true;
    return Destination::throughLoading(scene::Cleaning);
}

void _1MainMenu::YesBtn() { eng::Engine::current().quit(); }
void _1MainMenu::NoBtn() { setShown(exitPopup, false); }

void _1MainMenu::SettingPanelBtn() {
    // Opening clears the flag and SettingPanelClose sets it again; each way of closing the panel
    // has to go through that method, as backKey does, or the exit question stays blocked.
    isAllowedToTap = false;
    setShown(SettingPanel, true);
}

void _1MainMenu::SettingPanelClose() {
    isAllowedToTap = true;
    setShown(SettingPanel, false);
}

void _1MainMenu::volumeBtn() {
    // Any stored value other than 1 reads as off, so the press turns it into 1. The new value is
    // stored as well as applied, because start reads it on the next visit.
    bool nowOn = !on("Volume");
    eng::settings().setInt("Volume", nowOn ? 1 : 0);
    applyMusicSwitch(nowOn);
}

void _1MainMenu::MusicBtn() {
    bool nowOn = !on("Music");
    picture(MusicButton, nowOn ? MusicOn : MusicOff);
    eng::settings().setInt("Music", nowOn ? 1 : 0);
    if (auto* sm = sound()) sm->applyEffectsSwitch(nowOn);
}

void _1MainMenu::policyBtn() {
    isAllowedToTap = false;
    setShown(policyPopup, true);
}

// The back key and changeAdsChoice close the popup through here too, which keeps the flag and the
// popup in step.
void _1MainMenu::policyOk() {
    isAllowedToTap = true;
    setShown(policyPopup, false);
}

// The notice's text in the game; the link opens from there. Without the
// reader, the link at once.
void _1MainMenu::visitWebsite() {
    if (auto* s = sound()) s->PlayEffect(s->buttonClick);
    if (auto* notice = eng::componentOfType<PrivacyNotice>(privacyNotice.get())) return notice->Open();
    eng::Engine& e = eng::Engine::current();
    e.openUrl(privacyPolicyUrl.empty() ? e.assetUrl(kShippedPrivacyNotice) : privacyPolicyUrl);
}

// One dialog at a time: the privacy popup gives way to the consent question.
void _1MainMenu::changeAdsChoice() {
    if (auto* s = sound()) s->PlayEffect(s->buttonClick);
    // This allows the exit question again, but backKey tests the consent panels first, so the key
    // does nothing while one of them is up.
    policyOk();
    for (ConcentAndPolicy* c : world().all<ConcentAndPolicy>()) c->AskAgain();
}

}  // namespace pizza
