// The cleaning stage: a dirty kitchen and a grid of three tool buttons that
// offers one tool at a time, in the fixed order sponge -> cloth -> duster ->
// cloth again. The chosen tool slides in and becomes draggable; when its work
// is done (CleaningDrag, CleaningCollision) the stage celebrates, slides it out
// and unlocks the next tool. After the second cloth pass the next button leads
// to the cashier, straight (not through the loading scene). The scene object must be named "Cleaning".
#pragma once
#include <vector>

#include "core/Component.h"
#include "core/Routine.h"
#include "tween/Tween.h"
#include "scene/Assets.h"
#include "ui/Ui.h"

namespace pizza {

class Cleaning : public eng::Component {
public:
    eng::Handle<eng::SceneObject> CleaningGrid;
    std::vector<eng::Handle<eng::Button>> arrayOfButtons;  // 0 sponge, 1 duster, 2 cloth
    eng::Handle<eng::SceneObject> sponge;
    eng::Handle<eng::SceneObject> Cloth;
    eng::Handle<eng::SceneObject> Duster;
    std::vector<eng::Handle<eng::SceneObject>> WebAnim;   // cobweb animators, off until the duster comes
    std::vector<eng::Handle<eng::SceneObject>> DustAnim;  // dust sprites, shown for the second cloth pass
    eng::Handle<eng::SceneObject> NextBtn;
    eng::Handle<eng::SceneObject> Splash;
    eng::Handle<eng::SceneObject> ps;  // one celebration effect per child
    eng::ClipRef SpongeSound;
    eng::ClipRef ClothSound;
    eng::Handle<eng::SceneObject> RubHint;  // "rub back and forth", over the tool in use

    static constexpr float kToolInX = -2.88f;
    static constexpr float kToolOutX = -9.f;
    static constexpr float kSlideTime = 0.5f;
    static constexpr int kCobwebs = 3;

    static void reflect(eng::TypeBuilder<Cleaning>& t);
    void start() override;

    void buttonPress(int select);
    void afterSponge();
    void afterCloth();
    void afterDuster();
    void nextSceneLoading();

    int dustedCobwebs() const { return counterForDuster; }
    // The rub hint over the tool in use: shown while the tool waits, hidden
    // while it is held.
    void showRubHint(bool shown);

private:
    void changingButtonState(eng::Button* tempBtn, bool value, float clr);
    eng::Button* button(int select) const;
    void unlock(int select);
    eng::SceneObject* toolOf(int select) const;
    eng::Routine bringIn(int select);
    void toolArrived(int select);
    void celebrate();
    eng::TweenRef slideOut(eng::SceneObject* tool);
    eng::Routine spongeDone();
    eng::Routine clothDone();
    eng::Routine dusterDone();
    void chooseCloth();
    void chooseDuster();
    void chooseClothAgain();
    void showNext();
    void setDust(float alpha);

    int counterForDuster = 0;
};

// The stage controller of the scene, found by its object's name.
Cleaning* cleaningStage();

}  // namespace pizza
