// The music that outlives the scenes.
#include "frame/BgSoundController.h"

#include "Engine.h"

namespace pizza {

eng::Handle<BgSoundController> BgSoundController::instance;

void BgSoundController::awake() {
    BgSoundController* live = instance.get();
    if (live && live != this && !live->destroyPending()) {
        eng::destroy(&sceneObject());  // the music already plays from an earlier scene
        return;
    }
    instance = eng::Handle<BgSoundController>(this);
    sceneObject().keepAcrossLoads();
}

}  // namespace pizza
