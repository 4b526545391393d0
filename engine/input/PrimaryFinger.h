// Which finger on the screen is the primary pointer: finger 0 to the game.
// The platform numbers the fingers as they come (0: the mouse, or the first
// finger while none is held; then 1, 2, ...). A thumb resting where it pressed
// nothing (holding the phone sideways) would then keep every other finger from
// pressing a button or taking a thing off the table. So another finger's press
// on such a thing, while the primary holds nothing, takes the primary over:
// the game hears the resting finger lift as finger 0 and go down again where it
// rests as another finger, then the new press as finger 0. A finger that holds
// a button or a thing keeps it, and stays finger 0, until it lifts; a press
// that lands on nothing leaves the fingers as they are. One finger, and
// fingers that never meet such a press, are heard with the platform's numbers.
//   bool takes = fingers.contested(e) && engineSaysSo(e.pos);
//   fingers.translate(e, takes, heard);  // heard: what the game hears
#pragma once
#include <vector>

#include "platform/Platform.h"

namespace eng {

class PrimaryFinger {
public:
    // Whether `e` is a press by a new finger while the primary is down: then
    // the caller says whether it takes the primary over.
    bool contested(const InputEvent& e) const;
    // Appends to `out` the events the game hears for the platform's event `e`
    // (none for a finger whose number another holds, e.g. the mouse moving
    // while a touch is the primary).
    void translate(const InputEvent& e, bool takesOver, std::vector<InputEvent>& out);

private:
    struct Held {
        int64_t platform, game;
        Vec2 pos;
    };
    Held* byPlatform(int64_t finger);
    Held* byGame(int64_t finger);
    const Held* find(int64_t Held::*number, int64_t finger) const;
    int64_t freeNumber(int64_t wanted);  // a number of 1 or more no finger held has
    std::vector<Held> held_;
};

}  // namespace eng
