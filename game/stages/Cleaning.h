// The cleaning stage: a dirty kitchen and a grid of three tool buttons that
// offers one tool at a time, in the fixed order sponge -> cloth -> duster ->
// cloth again. The chosen tool slides in (a press on it on its way knocks "not
// yet") and becomes draggable; when its work
// is done (CleaningDrag, CleaningCollision) the stage celebrates, slides it out
// and unlocks the next tool. After the second cloth pass the next button leads
// to the cashier, straight (not through the loading scene). The scene object must be named "Cleaning".
#pragma once
#include <optional>
#include <vector>

#include "core/Component.h"
#include "core/Routine.h"
#include "core/Signal.h"
#include "frame/NotYetKnock.h"
#include "tween/Tween.h"
#include "scene/Assets.h"
#include "ui/Ui.h"

namespace pizza {

class CleaningDrag;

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
    std::vector<eng::Handle<eng::SceneObject>> checklistTicks;  // the four steps' ticks, in order
    eng::ClipRef notYet;  // the dull knock of a tool pressed while it still slides in
    // How much of the step in hand is done: a ring that fills beside the tool
    // while it is held (the soap showing, the dirt and dust going, the cobwebs).
    eng::Handle<eng::SceneObject> stepRing;  // under the canvas, hidden while no tool is held
    eng::Handle<eng::Image> stepFill;        // its filling part
    eng::Handle<eng::SceneObject> washLayer; // the soap: up to 1 scrubbed, back to 0 wiped

    static constexpr float kToolInX = -2.88f;
    static constexpr float kToolOutX = -9.f;
    static constexpr float kSlideTime = 0.5f;
    static constexpr int kCobwebs = 3;

    static void reflect(eng::TypeBuilder<Cleaning>& t);
    void start() override;
    void update() override;

    bool toolShaking() const { return toolShake_.shaking(); }

    // What the tools report: the sponge's or the cloth's work is done, a cobweb is dusted.
    void toolFinished() { toolDone.raise(); }
    void cobwebDusted();

    int dustedCobwebs() const { return counterForDuster; }
    // The rub hint over the tool in use: shown while the tool waits, hidden
    // while it is held. After kHintWait seconds of waiting it moves over
    // the dirt still left where that is one spot (the cobweb with the most
    // left, the dust on the counter); soap and dirt fade all over at once,
    // so for them it stays over the tool.
    void showRubHint(bool shown);
    static constexpr float kHintWait = 3;
    // The step in hand, 0 to 1 (0 while no tool works).
    float stepProgress() const;
    static constexpr eng::Vec3 kRingFromTool{-0.95f, 0.85f, 0};  // up and left of the tool, clear of the finger

private:
    enum Tool { kSponge = 0, kDuster = 1, kCloth = 2 };  // places in arrayOfButtons
    eng::Routine play();
    eng::Routine knocksWhileSliding(eng::Handle<eng::SceneObject> tool);
    eng::Button* button(int select) const;
    void lock(int select);
    void offer(int select);
    eng::SceneObject* toolOf(int select) const;
    eng::TweenRef takeTool(int select);
    void toolArrived(int select);
    CleaningDrag* dragFor(eng::SceneObject& tool);  // the tool's drag, handed this stage
    void stepDone(int step);
    eng::TweenRef putAway(int select);
    void setDust(float alpha);
    std::optional<eng::Vec3> dirtLeft();
    void placeStepRing();

    eng::Signal toolDone;  // the tool in use has done its work
    int counterForDuster = 0;
    NotYetShake toolShake_{6};
    eng::Handle<eng::SceneObject> shaken_;  // the tool the shake turns
    int inUse_ = -1;        // the tool that slid in and works, or -1
    eng::Vec3 toolRest_;    // where it rests while it waits
    bool rubShown_ = false;
    float rubWaited_ = 0;   // seconds the rub hint has shown without the tool held
};

// The stage controller of the scene, found by its object's name.

}  // namespace pizza
