// The drag component of the cleaning tools (sponge, cloth, duster), added by
// the stage when a tool has slid into view. While the tool is held, the sponge
// rubs the soap (its foam and bubbles) on and the cloth wipes soap and dirt off (its
// second pass: only the dust, and only over the dust layer), each at 0.1 alpha
// per second; the duster only moves (the cobwebs measure its work). A finished
// pass removes the component and the tool's box collider, so the press in
// progress gets no release and the tool stays where it was left.
#pragma once
#include "frame/DragItem.h"
#include "scene/Assets.h"

namespace pizza {

class Cleaning;

class CleaningDrag : public DragItem {
public:
    eng::ClipRef soundtoPlay;  // the loop while the tool is held; none for the duster
    eng::Handle<Cleaning> stage;  // handed by the stage as it adds the drag

    static constexpr float kRate = 0.1f;  // alpha per second of holding

    static void reflect(eng::TypeBuilder<CleaningDrag>& t);

protected:
    void pressSound() override;
    void onPressed() override;
    void onDragged(eng::Vec3 p) override;
    void onReleased() override;
    float returnSpeed() const override { return 5; }

private:
    void soap();
    void wipe();
    void dust(eng::Vec3 p);
    void finishPass();
};

}  // namespace pizza
