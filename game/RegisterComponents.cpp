// The one place where the game's component types are made known to the engine.
#include "RegisterComponents.h"

#include "ads/ConsentPanels.h"
#include "ads/MobAdsNetwork.h"
#include "frame/HintHand.h"
#include "frame/HomeBtn.h"
#include "frame/BesideTicket.h"
#include "frame/LitButton.h"
#include "frame/NotYetKnock.h"
#include "frame/OrderTicket.h"
#include "frame/PrivacyNotice.h"
#include "frame/LoadingScene.h"
#include "frame/SoundManager.h"
#include "frame/RateUsPanel.h"
#include "frame/LeaveQuestion.h"
#include "frame/WaitHint.h"
#include "frame/MainMenu.h"
#include "Subsystems.h"
#include "core/Reflect.h"
#include "frame/DragItem.h"
#include "frame/Scenes.h"
#include "scene/SceneManager.h"

namespace pizza {

// Fills the engine's type registry with the game's components, each under a string name, and hands
// the scene manager the game's build list check. Types of the frame and the ads are added here
// directly; the stages, cashier and kitchen add theirs through their own functions, which all
// receive the same registry. The work is done on the first call and later calls return at once.
void registerComponents() {
    static bool done = false;
    // Lets several callers ask for registration without adding the build list check or the types a
    // second time.
    if (done) return;
    done = true;
    eng::SceneManager::addBuildListCheck(scene::checkBuildList);
    eng::TypeRegistry& r = eng::TypeRegistry::get();
    r.add<MobAdsNetwork>("MobAdsNetwork");
    r.add<AdsConsent>("AdsConsent");
    r.add<ConsentQuestion>("ConsentQuestion");
    r.add<AdsCallingScript>("AdsCallingScript");
    r.add<SoundManager>("SoundManager");
    r.add<BgSoundController>("BgSoundController");
    r.add<LoadingScene>("LoadingScene");
    r.add<HomeBtn>("HomeBtn");
    // The string is given apart from the C++ type, so renaming a class leaves its registered name
    // as it was until the string is changed too.
    r.add<splash>("splash");
    r.add<MainMenu>("MainMenu");
    r.add<BlinkEffect>("BlinkEffect");
    r.add<LitButton>("LitButton");
    r.add<NotYetKnock>("NotYetKnock");
    r.add<PanelKnock>("PanelKnock");
    r.add<HintHand>("HintHand");
    r.add<OrderTicket>("OrderTicket");
    r.add<BesideTicket>("BesideTicket");
    r.add<PrivacyNotice>("PrivacyNotice");
    r.add<RateUsPanel>("RateUsPanel");
    r.add<LeaveQuestion>("LeaveQuestion");
    r.add<WaitHint>("WaitHint");
    // A new component of a subsystem belongs in that subsystem's function, not in the list above.
    registerCleaningComponents(r);
    registerCashierComponents(r);
    registerKitchenComponents(r);
    registerSpinWheelComponents(r);
    registerOvenComponents(r);
    registerToppingComponents(r);
    registerSlicingComponents(r);
}

}  // namespace pizza
