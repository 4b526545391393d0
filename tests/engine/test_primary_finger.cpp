// The primary pointer passing to a new finger: what the game hears of the
// platform's fingers, press by press.
#include <gtest/gtest.h>

#include "input/PrimaryFinger.h"

namespace {

using K = eng::InputEvent::Kind;

// Feeds the events one after another to the same `fingers` and writes down what comes out: v for a
// press, ^ for a release, ~ for a move, then finger@x. The flag beside an event counts only where
// contested() holds for it; elsewhere its value changes nothing.
std::string heardOf(eng::PrimaryFinger& fingers, const std::vector<std::pair<eng::InputEvent, bool>>& events) {
    std::string s;
    std::vector<eng::InputEvent> out;
    for (const auto& [e, takes] : events) {
        out.clear();
        fingers.translate(e, fingers.contested(e) && takes, out);
        for (const auto& h : out)
            s += std::string(h.kind == K::PointerDown ? "v" : h.kind == K::PointerUp ? "^" : "~") + std::to_string(h.finger) +
                 "@" + std::to_string(int(h.pos.x)) + " ";
        // Written even when the event gave nothing, so "| | " shows an event that was not heard.
        s += "| ";
    }
    return s;
}

TEST(PrimaryFinger, APressByAnotherFingerTakesThePrimaryWhenTheEngineSaysSo) {
    const bool takes = true, keeps = false;  // whether a press now would take the primary over
    // In the thumb's row, finger 1 pressing at 2 gives "^0@1 v1@1 v0@2": the primary is lifted
    // where the thumb rests, the thumb is pressed again there as 1, and the tap becomes 0. The
    // numbers stay swapped from then on: the platform's 0 moving to 5 is heard as "~1@5", and its
    // 1 lifting at 3 as "^0@3".
    struct Case {
        const char* what;
        std::vector<std::pair<eng::InputEvent, bool>> events;  // platform event, takes over
        const char* heard;
    } cases[] = {
        {"one finger, and the mouse moving with no button held: as they come",
         {{{K::PointerMove, {1, 0}, 0}, takes}, {{K::PointerDown, {2, 0}, 0}, takes},
          {{K::PointerMove, {3, 0}, 0}, keeps}, {{K::PointerUp, {4, 0}, 0}, keeps}},
         "~0@1 | v0@2 | ~0@3 | ^0@4 | "},
        {"a second finger while the first holds a button: the first keeps it",
         {{{K::PointerDown, {1, 0}, 0}, takes}, {{K::PointerDown, {2, 0}, 1}, keeps},
          {{K::PointerUp, {3, 0}, 1}, keeps}, {{K::PointerUp, {4, 0}, 0}, keeps}},
         "v0@1 | v1@2 | ^1@3 | ^0@4 | "},
        {"a thumb resting on nothing: the tap is the primary's, the thumb goes on as another finger",
         {{{K::PointerDown, {1, 0}, 0}, takes}, {{K::PointerDown, {2, 0}, 1}, takes},
          {{K::PointerMove, {5, 0}, 0}, keeps}, {{K::PointerUp, {3, 0}, 1}, keeps},
          {{K::PointerDown, {6, 0}, 1}, takes}, {{K::PointerUp, {7, 0}, 0}, takes}},
         "v0@1 | ^0@1 v1@1 v0@2 | ~1@5 | ^0@3 | v0@6 | ^1@7 | "},
        {"a second finger with no first one down is not the primary",
         {{{K::PointerDown, {1, 0}, 1}, takes}, {{K::PointerUp, {2, 0}, 1}, takes}},
         "v1@1 | ^1@2 | "},
        {"the mouse moving while a touch that took over is down: not heard",
         {{{K::PointerDown, {1, 0}, 0}, takes}, {{K::PointerDown, {2, 0}, 1}, takes},
          {{K::PointerUp, {3, 0}, 0}, takes}, {{K::PointerMove, {4, 0}, 0}, takes}},
         "v0@1 | ^0@1 v1@1 v0@2 | ^1@3 | | "},
        {"a third finger while the second took over and holds a thing",
         {{{K::PointerDown, {1, 0}, 0}, takes}, {{K::PointerDown, {2, 0}, 1}, takes},
          {{K::PointerDown, {3, 0}, 2}, keeps}, {{K::PointerMove, {4, 0}, 1}, keeps}},
         "v0@1 | ^0@1 v1@1 v0@2 | v2@3 | ~0@4 | "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New for each row, since some rows end with a finger still down or the numbers swapped,
        // which would change what the next row hears.
        eng::PrimaryFinger fingers;
        EXPECT_EQ(heardOf(fingers, c.events), c.heard);
    }
}

}  // namespace
