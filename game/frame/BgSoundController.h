// The background-music keeper: the first one lives across every scene change;
// a later scene's copy goes away at once.
#pragma once
#include "core/Component.h"

namespace pizza {

class BgSoundController : public eng::Component {
public:
    static eng::Handle<BgSoundController> instance;
    static void reflect(eng::TypeBuilder<BgSoundController>&) {}
    void awake() override;

    static constexpr float kMusicVolume = 0.25f;
};

}  // namespace pizza
