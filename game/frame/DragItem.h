// The drag skeleton shared by every drag item of the game (the box at the
// counter, the kitchen's ingredients and mixer, the pizza at packing, the
// cleaning tools). Press: remember where the item was and where it was grabbed,
// pause its tweens, raise ActionDownEvent. Each drag step: follow the finger
// (keeping the grab point under it), test the drop zone, raise ActionMoveEvent.
// Release: show the cursor, turn its box colliders off, glide back at the class's
// speed, raise ActionUpEvent; when back, the colliders come on and the tweens
// resume. Each class fills in only its own row of hooks below.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "core/Component.h"
#include "core/Signal.h"
#include "core/StdCompat.h"

namespace pizza {

// Handlers without arguments. Adding and removing swap the whole handler list
// in one atomic step, so both are safe from any thread.
class DragEvent {
public:
    using Handler = std::function<void()>;
    int add(Handler h);
    void remove(int id);
    void raise() const;
    size_t size() const;

private:
    using List = std::vector<std::pair<int, Handler>>;
    eng::AtomicShared<const List> list_;
    std::atomic<int> nextId_{1};
};

class DragItem : public eng::Component {
public:
    eng::Vec3 screenPoint;  // depth of the pointer conversion: nothing sets it, so 0
    eng::Vec3 offset;       // the item's position minus the grab point, taken at the press
    DragEvent ActionDownEvent;
    DragEvent ActionMoveEvent;
    DragEvent ActionUpEvent;
    eng::Vec3 pos;          // where the press found the item: where it returns to
    // Raised right after the class's drop(), in the drag step that brought the
    // item into its drop zone: a stage's script awaits it (co_await drag->dropped).
    eng::Signal dropped;

    void onPointerDown() final;
    void onPointerDrag() final;
    void onPointerUp() final;

    bool returning() const { return returning_; }
    bool held() const { return pressed_; }  // a finger took it and has not lifted

    // The fields every drag class shares, for each class's reflect().
    template <class T>
    static void reflectSkeleton(eng::TypeBuilder<T>& t) {
        t.field("screenPoint", &DragItem::screenPoint).field("offset", &DragItem::offset).field("pos", &DragItem::pos).unique();
    }

protected:
    // ---- the class's row
    virtual bool takesPress() { return true; }          // false: the press is ignored
    virtual bool takesDragAndRelease() { return true; }
    virtual bool usesDragLayer() const { return false; }  // drawn above the scene while held
    virtual void pressSound();                           // the click, unless the class plays its own
    virtual void onPressed() {}
    virtual eng::Vec3 follow(eng::Vec3 p) { return p; }  // where the finger puts the item
    virtual bool inDropZone(eng::Vec3) { return false; }
    virtual void drop() {}
    virtual void onDragged(eng::Vec3) {}                 // the class's own work at each step, after the drop test
    virtual void onReleased() {}
    virtual float returnSpeed() const { return 5; }     // world units per second
    virtual void onReturned() {}

    // Destroys this component and the item's box collider: no release, no return.
    void endDragging();

private:
    eng::Vec3 pointerWorld() const;
    bool returning_ = false;
    bool pressed_ = false;  // this item took the press that is going on
    // The box colliders the release turned off (an item may carry more than
    // one): all of them stay off until the item is back.
    std::vector<eng::Handle<eng::Component>> parked_;
};

}  // namespace pizza
