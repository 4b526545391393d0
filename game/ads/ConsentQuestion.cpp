// The consent question.
#include "ads/ConsentQuestion.h"

#include <string>

#include "Engine.h"
#include "frame/StageLooks.h"
#include "ads/ConsentPanels.h"
#include "ads/MobAdsNetwork.h"
#include "frame/MainMenu.h"
#include "settings/Settings.h"

namespace pizza {

// Asks for the player's ad consent, stores the answer under ConsentSet and starts the ads. At
// start the panel shows only if no answer is stored and the notice was acknowledged; otherwise
// AdsConsent calls askAfterNotice once its button is tapped. Both answers go through choose().
void ConsentQuestion::reflect(eng::TypeBuilder<ConsentQuestion>& t) {
    t.field("consentPanel", &ConsentQuestion::consentPanel)
        .field("privacyPanel", &ConsentQuestion::privacyPanel)
        .method("accept", &ConsentQuestion::accept)
        .method("decline", &ConsentQuestion::decline)
        .method("showPrivacy", &ConsentQuestion::showPrivacy)
        .method("privacyOkay", &ConsentQuestion::privacyOkay);
}

void ConsentQuestion::start() {
    eng::Settings& s = eng::settings();
    // Tests that the key exists, not its value, because declining stores 0 and is an answer too.
    if (s.hasKey("ConsentSet")) {
        initializeAds();
        setShown(consentPanel, false);
    } else {
        // Asked once the notice has been read; until then the notice is the one panel up.
        setShown(consentPanel, s.getInt("PolicyOff") == AdsConsent::kAcknowledged);
    }
}

void ConsentQuestion::askAfterNotice() {
    if (!eng::settings().hasKey("ConsentSet")) setShown(consentPanel, true);
}

// Skips the stored-answer check on purpose; the old answer stands until choose() overwrites it.
void ConsentQuestion::askAgain() { setShown(consentPanel, true); }

void ConsentQuestion::choose(int consent) {
    eng::settings().setInt("ConsentSet", consent);
    setShown(consentPanel, false);
    // Can run again in the same session, after start() or the notice has already asked for the
    // ads.
    initializeAds();
}

void ConsentQuestion::accept() { choose(1); }
void ConsentQuestion::decline() { choose(0); }  // the ads still start, non-personalised
void ConsentQuestion::showPrivacy() { setShown(privacyPanel, true); }
// Closes only the privacy text; the question's own panel stays as it was, still waiting for an
// answer if it was up.
void ConsentQuestion::privacyOkay() { setShown(privacyPanel, false); }

}  // namespace pizza
