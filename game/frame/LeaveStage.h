// Leaving a stage: a sound (the button click), the curtain closes ("Closing"),
// and 1.2 s later the next scene loads, straight by the build list or through
// the loading scene by its level. Every stage, the home button, the menu and
// the loading scene leave this way.
//   co_await eng::uiEvent(world(), "next");   // in a stage's script
//   leaveStage(*this, Splash.get(), Destination::throughLoading(scene::Slicing));
//   void HomeBtn::onBtnPress() { leaveStage(*this, Splash.get(), Destination::straight(scene::MainMenu)); }
// The wait is a routine of `owner`: it ends with it, as the stage's other work does.
#pragma once
#include <functional>

#include "core/Component.h"
#include "frame/Scenes.h"

namespace pizza {

struct Destination {
    enum class Way { Nowhere, Straight, ThroughLoading };
    Way way = Way::Nowhere;
    SceneId to{"", -1, -1};

    static Destination straight(const SceneId& s) { return {Way::Straight, s}; }
    static Destination throughLoading(const SceneId& s) { return {Way::ThroughLoading, s}; }
    static Destination nowhere() { return {}; }  // the curtain closes and the scene stays
};

enum class ExitSound { Click, LetsPlay, None };

inline constexpr float kCurtainSeconds = 1.2f;

void leaveStage(eng::Component& owner, eng::SceneObject* curtain, Destination to, ExitSound sound = ExitSound::Click);
// The destination is chosen once the curtain has closed (the menu's Play).
void leaveStage(eng::Component& owner, eng::SceneObject* curtain, std::function<Destination()> choose,
                ExitSound sound = ExitSound::Click);

// Loads the destination at the end of this frame.
void goTo(const Destination& to);

// Plays "Closing" on a curtain object's animator (the first step of leaving).
void closeCurtain(eng::SceneObject* curtain);

}  // namespace pizza
