// What the whole game shares, reached from this one place: the run's state
// (RunState.h: the order and the carried pizza in `game`, the loading scene's
// next stage, the menu's back key, the dough, the shift's takings, the
// player's statistics), the scene's sound-effect player, the music and the
// live ad service. A scene may have no sound player or ad service (a test
// scene): those are null then, and the caller does without.
//   runState().game.OrderNumber = order;
//   if (auto* s = sound()) s->playEffect(s->buttonClick);
//   if (auto* a = ads()) a->showBanner();
#pragma once
#include "RunState.h"

namespace pizza {

class SoundManager;
class BgSoundController;
class MobAdsNetwork;

SoundManager* sound();       // the newest scene's effect player
BgSoundController* music();  // the music kept across loads
MobAdsNetwork* ads();        // the ad service kept across loads

}  // namespace pizza
