// The shared services' one door.
#include "Shared.h"

#include "ads/MobAdsNetwork.h"
#include "frame/BgSoundController.h"
#include "frame/SoundManager.h"

namespace pizza {

SoundManager* sound() { return SoundManager::instance.get(); }
BgSoundController* music() { return BgSoundController::instance.get(); }
MobAdsNetwork* ads() { return MobAdsNetwork::instance.get(); }

}  // namespace pizza
