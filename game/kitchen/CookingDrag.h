// The kitchen's drag item: ingredients, the mixer before its drop, the rolling
// pin and the chosen mould. Held, it shows its hint and is drawn above the
// scene; dropped in the bowl zone it raises `dropped` for the stage's script;
// the rolling pin never drops, the dough feels it instead.
#pragma once
#include "frame/DragItem.h"

namespace pizza {

class CookingDrag : public DragItem {
public:
    eng::Handle<eng::SceneObject> bowl;  // where it drops, given by the stage as it adds the drag

    static void reflect(eng::TypeBuilder<CookingDrag>& t) { reflectSkeleton(t); }

    // Inside the bowl as it is drawn (its front and back pictures), a point on
    // the box's edge outside: a drop on its rim counts.
    static bool inBowlZone(const eng::SceneObject& bowl, eng::Vec3 p);

protected:
    bool usesDragLayer() const override { return true; }
    void onPressed() override;
    bool inDropZone(eng::Vec3 p) override;
    void drop() override;
    void onReleased() override;
    void onReturned() override;
};

// Hints are sprites shown opaque white and hidden fully transparent.

// A kitchen item that cannot be taken yet (sliding in, settling, gliding back)
// looks it: its pictures dimmed, their alpha kept (a hidden stream stays hidden).
extern const eng::Color kCannotTakeYet;
void lookTakeable(eng::SceneObject& item, bool takeable);

}  // namespace pizza
