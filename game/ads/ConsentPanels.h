// The panels that let the ads start: the policy notice (AdsConsent.h), the
// consent question with the privacy text (ConsentQuestion.h), and the ads
// test panel (AdsCallingScript.h).
#pragma once
#include "ads/AdsCallingScript.h"
#include "ads/AdsConsent.h"
#include "ads/ConsentQuestion.h"

namespace pizza {

// Starts the ads SDK through the live ad service (once the notice is read).
void initializeAds();

// The notice, the consent question or its privacy text is up: the back key waits.
bool consentPanelsUp(eng::World& world);

}  // namespace pizza
