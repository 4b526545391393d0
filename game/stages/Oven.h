// The oven stage, one script (play()). The pizza carried from the topping
// stage rides in on a tray and goes into the oven; the player starts the oven,
// watches the bar grow and stops it between the cooked and the burnt mark.
// Stopped in time the pizza is done: a celebration and a next button ("next")
// that hands the baked pizza on. Left in too long it burns: smoke, and only a
// replay ("replay"), which bakes the unbaked pizza again. The carried pizza
// itself waits out of view so a replay can copy it.
#pragma once
#include "core/Component.h"
#include "core/Routine.h"
#include "core/Signal.h"
#include "render/Particles.h"
#include "render/Sprites.h"
#include "scene/Assets.h"
#include "stages/Ingredients.h"

namespace eng {
class BoxCollider;
}

namespace pizza {

class Oven : public eng::Component {
public:
    eng::Handle<eng::SceneObject> holder;       // the carried pizza, then this stage's copy of it (the tray)
    eng::Handle<eng::SceneObject> holderChild;  // the copy's first child: the pizza that is baked and handed on
    eng::Handle<eng::SceneObject> OvenButton;   // sprite and box collider (off at first)
    eng::Handle<eng::SceneObject> OvenLight;
    eng::Handle<eng::SceneObject> CookingLayer;  // fades in over the pizza while it bakes
    eng::Handle<eng::SceneObject> BurnLayer;     // shown over the pizza when it burns
    eng::Handle<eng::SceneObject> fan;           // its animator turns the fan (off at first)
    eng::Handle<eng::SpriteRenderer> TestForState;  // the button's label
    eng::Handle<eng::SpriteRenderer> Bar;           // sliced: its drawn width is the baking progress
    eng::Handle<eng::SceneObject> NextBtn;
    eng::Handle<eng::SceneObject> ReplayBtn;
    eng::Handle<eng::SceneObject> Splash;
    eng::Handle<eng::SceneObject> ps;  // one celebration effect per child
    eng::SpriteRef StartText;          // the label while the oven bakes (pressing stops it)
    eng::SpriteRef StopText;           // the label while the oven is off (pressing starts it)
    eng::Handle<eng::ParticleSystem> Steam;
    eng::Handle<eng::ParticleSystem> Smoke;
    eng::SpriteRef Tray;                // the tray the pizza rides in on, under its base
    eng::TemplateRef Spare;             // a plain pizza, for an oven entered with none carried
    eng::ClipRef CookedSound;           // the oven's bell at the cooked mark
    eng::ClipRef BurntSound;            // the sizzle when it burns

    static constexpr eng::Vec3 kWaitingPlace{-13.02f, -2.72f, 0};  // the carried pizza, out of view
    static constexpr eng::Vec3 kTrayOut{-0.08f, -6.29f, 0};
    static constexpr float kTrayInY = -4.29f;
    static constexpr float kOvenLocalY = 1.9f;  // the oven's opening above the tray
    static constexpr float kOvenScale = 0.5f;
    static constexpr float kGrowth = 0.1f;       // bar width per second of baking
    static constexpr float kCookedMark = 0.65f;
    static constexpr float kBurntMark = 1.25f;
    static constexpr float kBarEnd = 1.34f;
    static const eng::Color kSpentButton;             // the button once stopped or burnt
    static constexpr float kSpentLabelAlpha = 0.45f;  // and its word

    static void reflect(eng::TypeBuilder<Oven>& t);
    void start() override;
    void update() override;

    bool startedCooking() const { return StartedCooking; }
    bool whenCooked() const { return WhenCooked; }
    bool whenBurned() const { return WhenBurned; }
    float barWidth() const;

private:
    eng::Routine play();
    void revealLayers();
    void putOnTray(eng::SceneObject& copy);
    eng::BoxCollider* buttonCollider() const;
    void offerButton();
    void pulseButton();
    void takePress();
    void calmButton();
    void spendButton();
    void waitingButton(bool waiting);
    void startOven();
    void stopOven();
    void bake();
    void cooked();
    void burnt();
    void showLooks(eng::SpriteRef Ingredients::*look);
    eng::SceneObject* currentBase() const;

    // The oven's heat: while it is on, update() grows the bar and raises the
    // marks as the bar passes them.
    bool StartedCooking = false;
    bool WhenCooked = false;
    bool WhenBurned = false;
    eng::Signal cookedMark;
    eng::Signal burntMark;
};

}  // namespace pizza
