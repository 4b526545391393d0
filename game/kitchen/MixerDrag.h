// The mixer once it sits in the bowl. Held, it stirs: it follows the finger
// inside the mixing area, the mixture animation and the mixing loop run, and
// each frame of holding adds 0.3 x the frame time to the alpha of the growing
// layer ("MixtureLayer", then "FinalLayer"). Stirring is measured by holding
// time, not movement. A ring beside the bowl ("MixRing") fills as they do.
// When both are full the mixing is done: the drag ends and raises `dropped`.
// The mixer's object carries a second box collider: the drop that brought it
// here removed the first.
#pragma once
#include "frame/DragItem.h"

namespace pizza {

class MixerDrag : public DragItem {
public:
    eng::Handle<eng::SceneObject> ring;  // the ring beside the bowl, given by the stage

    static void reflect(eng::TypeBuilder<MixerDrag>& t) {
        reflectSkeleton(t);
        t.field("isTapped", &MixerDrag::isTapped);
    }
    bool tapped() const { return isTapped; }

    static constexpr float kFillPerSecond = 0.3f;
    // The closed rectangle the held mixer stays in.
    static constexpr float kMinX = -0.6f, kMaxX = 0.68f, kMinY = -0.906f, kMaxY = -0.23f;

protected:
    bool takesPress() override { return !isTapped; }
    bool takesDragAndRelease() override { return isTapped; }
    void pressSound() override;
    void onPressed() override;
    eng::Vec3 follow(eng::Vec3 p) override;
    bool inDropZone(eng::Vec3) override;  // both layers are full: the mixing is done
    void drop() override;
    void onDragged(eng::Vec3) override;
    void onReleased() override;
    void onReturned() override;

private:
    void showRing(bool shown);
    bool isTapped = false;
};

}  // namespace pizza
