// Input as the game reads it: the primary pointer (mouse or first touch) went
// down / is held / went up this frame and where it is, all touches, and the
// back key. The engine fills it from the platform's events each frame.
// For scripts, the primary pointer's press and lift anywhere on the screen are
// signals too (pressed, lifted), for what takes a press wherever it lands
// rather than on one collider or button:
//   if (co_await eng::firstOf(in.pressed, in.lifted) == 0) placeAt(eng::pointerWorldPoint());
#pragma once
#include <vector>

#include "core/Signal.h"
#include "platform/Platform.h"

namespace eng {

class Input {
public:
    struct Touch {
        int64_t finger;
        Vec2 pos;
        bool down, up;
    };

    bool pointerDown() const { return down_; }
    bool pointerHeld() const { return held_; }
    bool pointerUp() const { return up_; }
    Vec2 pointerPosition() const { return pos_; }
    bool backPressed() const { return back_; }
    const std::vector<Touch>& touches() const { return touches_; }

    // Raised at each press of the primary pointer and at its lift, wherever it
    // is (on the UI or the world), once the UI and the colliders under it have
    // had it; pointerPosition() is where. Not while a question holds the world
    // still (Engine::hold): then the world hears of no press.
    Signal pressed;
    Signal lifted;
    // Raised at each press of the back key, as backPressed() turns true; not
    // while a question holds the world still.
    Signal back;

    void beginFrame();
    void apply(const InputEvent& e);

private:
    bool down_ = false, held_ = false, up_ = false, back_ = false;
    Vec2 pos_;
    std::vector<Touch> touches_;
};

}  // namespace eng
