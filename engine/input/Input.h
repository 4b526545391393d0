// Input as the game hears it. What follows a finger wherever it goes (a blade,
// a brush, the wait hint's idle clock) listens to the pointer: it hears every
// press, move and release of every finger through its onPointer(), in the
// order they came, once the UI and the colliders under the point have had them.
//   void Brush::onEnable() { world().services().input->listen(*this); }
//   void Brush::onDisable() { world().services().input->stopListening(*this); }
//   void Brush::onPointer(const eng::PointerEvent& e) { fingers_.hear(e); }
// For scripts, the primary pointer's press and lift anywhere on the screen are
// signals too (pressed, lifted), for what takes a press wherever it lands:
//   if (co_await eng::firstOf(in.pressed, in.lifted) == 0) placeAt(eng::pointerWorldPoint());
// A press on one collider or one button reaches that collider's object
// (onPointerDown / Drag / Up) or that button (its click) as well.
// The frame's state is here too: the primary pointer (mouse or first touch)
// went down / is held / went up this frame and where it is, all touches, and
// the back key. The engine fills it from the platform's events each frame.
#pragma once
#include <vector>

#include "core/Object.h"
#include "core/Signal.h"
#include "platform/Platform.h"

namespace eng {

class Component;

// A press, move or lift of one finger on the screen (finger 0: the mouse or
// the first touch).
struct PointerEvent {
    enum class Kind : uint8_t { Press, Move, Release };
    Kind kind = Kind::Press;
    int64_t finger = 0;
    Vec2 pos;            // screen pixels, origin top-left
    uint64_t frame = 0;  // the frame it came in (WorldServices::frame)
    // A press the listener is told of as it begins to listen: the finger was
    // already down (it went down earlier, or in the scene before this one).
    bool earlier = false;
};

// The fingers that are down as pointer events leave them, frame by frame:
// where each is and whether it went down or up in the frame, in the order they
// first went down. A finger that went up is still there in the frame it went
// up in, and gone from the next. Only a finger that is down moves or lifts.
class FingerFrame {
public:
    struct Touch {
        int64_t finger;
        Vec2 pos;
        bool down, up;  // in this frame
    };
    void hear(const PointerEvent& e);
    // The fingers in `frame`, a frame at or after the last event heard.
    const std::vector<Touch>& in(uint64_t frame);
    const std::vector<Touch>& now() const { return touches_; }
    // Whether the finger is down (one that went up in this frame is not).
    bool isDown(int64_t finger) const;

private:
    void moveTo(uint64_t frame);
    std::vector<Touch> touches_;
    uint64_t frame_ = 0;
};

class Input {
public:
    using Touch = FingerFrame::Touch;

    // Begins to hear every pointer event through `c`'s onPointer(); each finger
    // that is down now is told of at once, as a press marked `earlier`. Listen
    // from onEnable and stop in onDisable: a component switched off hears nothing.
    void listen(Component& c);
    void stopListening(Component& c);

    bool pointerDown() const { return down_; }
    bool pointerHeld() const { return held_; }
    bool pointerUp() const { return up_; }
    Vec2 pointerPosition() const { return pos_; }
    bool backPressed() const { return back_; }
    const std::vector<Touch>& touches() const { return fingers_.now(); }

    // Raised at each press of the primary pointer and at its lift, wherever it
    // is (on the UI or the world), once the UI and the colliders under it have
    // had it; pointerPosition() is where. Not while a question holds the world
    // still (Engine::hold): then the world hears of no press.
    Signal pressed;
    Signal lifted;
    // Raised at each press of the back key, as backPressed() turns true; not
    // while a question holds the world still: then backWhileHeld is raised
    // instead, for the question to hear (its back key is a no).
    Signal back;
    Signal backWhileHeld;

    // The engine's: the frame begins; one of its events is recorded; then,
    // once the UI and the colliders have had it, every listener hears it.
    void beginFrame(uint64_t frame = 0);
    void apply(const InputEvent& e);
    void tell(const InputEvent& e);

private:
    bool down_ = false, held_ = false, up_ = false, back_ = false;
    Vec2 pos_;
    uint64_t frame_ = 0;
    FingerFrame fingers_;
    bool heard_ = false;  // the event applied last is one a listener hears
    std::vector<Handle<Component>> listeners_, telling_;
};

}  // namespace eng
