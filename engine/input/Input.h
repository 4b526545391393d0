// Input as the game reads it: the primary pointer (mouse or first touch) went
// down / is held / went up this frame and where it is, all touches, and the
// back key. The engine fills it from the platform's events each frame.
#pragma once
#include <vector>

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

    void beginFrame();
    void apply(const InputEvent& e);

private:
    bool down_ = false, held_ = false, up_ = false, back_ = false;
    Vec2 pos_;
    std::vector<Touch> touches_;
};

}  // namespace eng
