// Per-frame input state.
#include "input/Input.h"

#include <algorithm>

namespace eng {

// Call before the frame's events are applied. Only the one-frame flags are cleared; held_ and pos_
// carry over.
void Input::beginFrame() {
    down_ = up_ = back_ = false;
    // A lifted touch stays listed for the frame of its release and goes here.
    std::erase_if(touches_, [](const Touch& t) { return t.up; });
    for (auto& t : touches_) t.down = false;
}

void Input::apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    if (e.kind == K::Back) { back_ = true; return; }
    if (e.kind != K::PointerDown && e.kind != K::PointerMove && e.kind != K::PointerUp) return;
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.finger == e.finger; });
    if (e.kind == K::PointerDown) {
        if (it == touches_.end()) touches_.push_back({e.finger, e.pos, true, false});
        else *it = {e.finger, e.pos, true, false};
    } else if (it != touches_.end()) {
        it->pos = e.pos;
        if (e.kind == K::PointerUp) it->up = true;
    }
    // Only finger 0 drives the single-pointer state.
    if (e.finger != 0) return;
    pos_ = e.pos;
    if (e.kind == K::PointerDown) { down_ = true; held_ = true; }
    // A release without a press is ignored.
    if (e.kind == K::PointerUp && held_) { up_ = true; held_ = false; }
}

}  // namespace eng
