// The consent question.
#include "ads/ConcentAndPolicy.h"

#include <string>

#include "Engine.h"
#include "frame/StageLooks.h"
#include "ads/ConsentPanels.h"
#include "ads/MobAdsNetwork.h"
#include "frame/_1MainMenu.h"
#include "settings/Settings.h"

namespace pizza {

void ConcentAndPolicy::reflect(eng::TypeBuilder<ConcentAndPolicy>& t) {
    t.field("consentPanel", &ConcentAndPolicy::consentPanel)
        .field("privacyPanel", &ConcentAndPolicy::privacyPanel)
        .method("Accept", &ConcentAndPolicy::Accept)
        .method("Decline", &ConcentAndPolicy::Decline)
        .method("ShowPrivacy", &ConcentAndPolicy::ShowPrivacy)
        .method("PrivacyOkay", &ConcentAndPolicy::PrivacyOkay);
}

void ConcentAndPolicy::start() {
    eng::Settings& s = eng::settings();
    // The presence of the key counts, not its value: a stored 0 is a refusal already given, so
    // that player is not asked again at the next start.
    if (s.hasKey("ConsentSet")) {
        initializeAds();
        setShown(consentPanel, false);
    } else {
        // Asked once the notice has been read; until then the notice is the one panel up.
        setShown(consentPanel, s.getInt("PolicyOff") == AdsConsent::kAcknowledged);
    }
}

void ConcentAndPolicy::AskAfterNotice() {
    // A player who answered earlier keeps that answer and sees no panel.
    if (!eng::settings().hasKey("ConsentSet")) setShown(consentPanel, true);
}

// No look at ConsentSet here, since the question is repeated on purpose.
void ConcentAndPolicy::AskAgain() { setShown(consentPanel, true); }

void ConcentAndPolicy::choose(int consent) {
    // Stored before initializeAds(), which reads ConsentSet back and hands it to the SDK. In the
    // other order the SDK would get the previous answer.
    eng::settings().setInt("ConsentSet", consent);
    setShown(consentPanel, false);
    initializeAds();
}

void ConcentAndPolicy::Accept() { choose(1); }
void ConcentAndPolicy::Decline() { choose(0); }  // the ads still start, non-personalised
void ConcentAndPolicy::ShowPrivacy() { setShown(privacyPanel, true); }
void ConcentAndPolicy::PrivacyOkay() { setShown(privacyPanel, false); }

}  // namespace pizza
