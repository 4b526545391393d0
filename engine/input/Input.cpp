// The fingers frame by frame, the pointer's listeners, the frame's state.
#include "input/Input.h"

#include <algorithm>

#include "core/Component.h"

namespace eng {

// ---------------------------------------------------------------- fingers

void FingerFrame::moveTo(uint64_t frame) {
    // Events of one frame share its marks: nothing is cleared until the frame number changes, so a
    // press and a later move both count.
    if (frame == frame_) return;
    frame_ = frame;
    // A finger pressed and lifted in one frame carries both marks to the frame's end, then goes
    // here.
    std::erase_if(touches_, [](const Touch& t) { return t.up; });
    for (auto& t : touches_) t.down = false;
}

const std::vector<FingerFrame::Touch>& FingerFrame::in(uint64_t frame) {
    moveTo(frame);
    return touches_;
}

void FingerFrame::hear(const PointerEvent& e) {
    moveTo(e.frame);
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.finger == e.finger; });
    if (e.kind == PointerEvent::Kind::Press) {
        Touch t{e.finger, e.pos, !e.earlier, false};
        // A finger pressed again takes over its old entry, so it keeps its place in the list and
        // has no second one.
        if (it == touches_.end()) touches_.push_back(t);
        else *it = t;
    } else if (it != touches_.end() && !it->up) {
        it->pos = e.pos;
        if (e.kind == PointerEvent::Kind::Release) it->up = true;
    }
}

bool FingerFrame::isDown(int64_t finger) const {
    return std::any_of(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.finger == finger && !t.up; });
}

// ---------------------------------------------------------------- input

static bool pointerKind(InputEvent::Kind k) {
    using K = InputEvent::Kind;
    return k == K::PointerDown || k == K::PointerMove || k == K::PointerUp;
}

static PointerEvent pointerEventOf(const InputEvent& e, uint64_t frame) {
    using K = InputEvent::Kind;
    PointerEvent p;
    p.kind = e.kind == K::PointerDown ? PointerEvent::Kind::Press
             : e.kind == K::PointerUp ? PointerEvent::Kind::Release
                                      : PointerEvent::Kind::Move;
    p.finger = e.finger;
    p.pos = e.pos;
    p.frame = frame;
    return p;
}

void Input::beginFrame(uint64_t frame) {
    frame_ = frame;
    // held_ is left alone, since it lasts from the press to the lift across frames.
    down_ = up_ = back_ = false;
    // Called for its side effect: it ages the touches even in a frame that brings no pointer
    // event.
    fingers_.in(frame);
}

void Input::apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    heard_ = false;
    if (e.kind == K::Back) { back_ = true; return; }
    if (!pointerKind(e.kind)) return;
    // Asked before hear() runs: a release marks the finger up, and isDown() would then be false
    // and tell() would drop the lift.
    heard_ = e.kind == K::PointerDown || fingers_.isDown(e.finger);
    fingers_.hear(pointerEventOf(e, frame_));
    if (e.finger != 0) return;
    pos_ = e.pos;
    if (e.kind == K::PointerDown) { down_ = true; held_ = true; }
    // A lift counts after a heard press. A tap within one frame ends with down_ and up_ true and
    // held_ false.
    if (e.kind == K::PointerUp && held_) { up_ = true; held_ = false; }
}

// A listener may stop listening, or make another listen, while it hears an
// event: the event goes to those listening when it came.
void Input::tell(const InputEvent& e) {
    if (!heard_ || listeners_.empty()) return;
    const PointerEvent p = pointerEventOf(e, frame_);
    // The copy is of handles, so a listener destroyed by an earlier one in the loop reads as null
    // and is skipped.
    telling_.assign(listeners_.begin(), listeners_.end());
    for (auto& h : telling_)
        if (Component* c = h.get(); c && c->isActiveAndEnabled()) c->onPointer(p);
    telling_.clear();
}

void Input::listen(Component& c) {
    // Handles of destroyed components are swept out here, so the list does not grow with them.
    std::erase_if(listeners_, [](const Handle<Component>& h) { return !h; });
    for (auto& h : listeners_)
        if (h.get() == &c) return;
    listeners_.emplace_back(&c);
    // onPointer() runs inside this call, so the component must be ready for presses before it asks
    // to listen.
    for (const Touch& t : fingers_.now()) {
        if (t.up) continue;
        PointerEvent p;
        p.kind = PointerEvent::Kind::Press;
        p.finger = t.finger;
        p.pos = t.pos;
        p.frame = frame_;
        p.earlier = true;
        c.onPointer(p);
    }
}

void Input::stopListening(Component& c) {
    std::erase_if(listeners_, [&](const Handle<Component>& h) { return !h || h.get() == &c; });
}

}  // namespace eng
