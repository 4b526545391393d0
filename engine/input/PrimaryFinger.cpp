// The primary pointer passed to a new finger when the one held holds nothing.
#include "input/PrimaryFinger.h"

#include <algorithm>

namespace eng {

const PrimaryFinger::Held* PrimaryFinger::find(int64_t Held::*number, int64_t finger) const {
    auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.*number == finger; });
    return it == held_.end() ? nullptr : &*it;
}

PrimaryFinger::Held* PrimaryFinger::byPlatform(int64_t finger) { return const_cast<Held*>(find(&Held::platform, finger)); }

PrimaryFinger::Held* PrimaryFinger::byGame(int64_t finger) { return const_cast<Held*>(find(&Held::game, finger)); }

bool PrimaryFinger::contested(const InputEvent& e) const {
    return e.kind == InputEvent::Kind::PointerDown && !find(&Held::platform, e.finger) && find(&Held::game, 0);
}

int64_t PrimaryFinger::freeNumber(int64_t wanted) {
    if (wanted >= 1 && !byGame(wanted)) return wanted;
    int64_t n = 1;
    while (byGame(n)) ++n;
    return n;
}

void PrimaryFinger::translate(const InputEvent& e, bool takesOver, std::vector<InputEvent>& out) {
    using K = InputEvent::Kind;
    if (e.kind != K::PointerDown && e.kind != K::PointerMove && e.kind != K::PointerUp) {
        out.push_back(e);
        return;
    }
    InputEvent heard = e;
    if (Held* h = byPlatform(e.finger)) {
        // A finger already down: heard under its number (pressed again without
        // a lift, it keeps it).
        heard.finger = h->game;
        h->pos = e.pos;
        if (e.kind == K::PointerUp) held_.erase(held_.begin() + (h - held_.data()));
        out.push_back(heard);
        return;
    }
    if (e.kind != K::PointerDown) {
        // Not down: a mouse moving with no button held, or a finger that went
        // down before we looked; heard as it is unless its number is taken.
        if (!byGame(e.finger)) out.push_back(heard);
        return;
    }
    Held* primary = byGame(0);
    if (!primary) {
        // The primary is free: the platform's finger 0 takes it, and so does any
        // finger while the platform's 0 rests as another finger (it passed on).
        heard.finger = e.finger == 0 || byPlatform(0) ? 0 : freeNumber(e.finger);
    } else if (takesOver) {
        const Held rest = *primary;
        primary->game = freeNumber(e.finger);
        out.push_back({K::PointerUp, rest.pos, 0});
        out.push_back({K::PointerDown, rest.pos, primary->game});
        heard.finger = 0;
    } else {
        heard.finger = freeNumber(e.finger);
    }
    held_.push_back({e.finger, heard.finger, e.pos});
    out.push_back(heard);
}

}  // namespace eng
