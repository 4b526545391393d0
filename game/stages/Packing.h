// The packing stage. The baked pizza lies beside an open box; the player drags
// it in (PackingDrag), it shrinks and settles, a hint asks for a tap on the box
// top, which closes the box over the pizza and celebrates; a next button leads
// on. The scene object must be named "Packing": the drag finds it by name.
#pragma once
#include "core/Component.h"
#include "core/Routine.h"
#include "core/Signal.h"
#include "render/Sprites.h"
#include "scene/Assets.h"

namespace pizza {

class Packing : public eng::Component {
public:
    eng::Handle<eng::SceneObject> Holder;   // the pizza, taken from the game state before the first frame
    eng::Handle<eng::SceneObject> BoxTop;   // the open top: its box collider is the tap target (off at first)
    eng::Handle<eng::SceneObject> BoxLid;   // the closed lid (hidden at first)
    eng::Handle<eng::SceneObject> NextBtn;  // hidden until the box is closed
    eng::Handle<eng::SceneObject> WellDone; // "Well packed!", shown with it
    eng::Handle<eng::SceneObject> Splash;
    eng::Handle<eng::SceneObject> ps;       // one celebration effect per child
    eng::Handle<eng::SceneObject> Indicator;         // drag the pizza into the box
    eng::Handle<eng::SceneObject> TappingIndicator;  // tap the box top (hidden at first)
    eng::TemplateRef Spare;                 // a plain pizza, for a stage entered with none carried
    eng::ClipRef CloseSound;                // the box shutting

    static constexpr eng::Vec3 kStart{-2.38f, -2.79f, 0};
    static constexpr eng::Vec3 kStartScale{0.8f, 0.8f, 0};
    static constexpr eng::Vec3 kInBox{1.33f, -2.17f, 0};
    static constexpr eng::Vec3 kInBoxScale{0.6f, 0.6f, 0};
    static constexpr float kSettleTime = 1;

    static void reflect(eng::TypeBuilder<Packing>& t);
    void start() override;

    // The pizza was dropped into the box.
    void inBox() { droppedIn.raise(); }

private:
    eng::Routine play();
    void makeDraggable(eng::SceneObject& pizza);
    void closeBox();

    eng::Signal droppedIn;
};

// The stage controller of the scene, found by its object's name.

}  // namespace pizza
