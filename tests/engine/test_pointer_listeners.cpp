// The pointer's listeners: every finger's press, move and release in the order
// they came, a move or release only of a finger that is down, the fingers
// already down told as earlier presses when a listener begins, nothing to one
// switched off or gone; and the fingers frame by frame as the events leave them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "input/Input.h"

namespace {

using eng::InputEvent;
using K = InputEvent::Kind;

struct Ear : eng::Component {
    std::vector<std::string> heard;
    eng::Handle<Ear> silences;  // switched off by this one's first press
    static void reflect(eng::TypeBuilder<Ear>&) {}
    void onEnable() override { world().services().input->listen(*this); }
    void onDisable() override { world().services().input->stopListening(*this); }
    void onPointer(const eng::PointerEvent& e) override {
        static const char* kinds[] = {"press", "move", "release"};
        heard.push_back(std::string(kinds[int(e.kind)]) + " " + std::to_string(e.finger) + " at " +
                        std::to_string(int(e.pos.x)) + (e.earlier ? " earlier" : "") + " in " + std::to_string(e.frame));
        if (Ear* other = silences.get(); other && e.kind == eng::PointerEvent::Kind::Press) other->setEnabled(false);
    }
};

class PointerListeners : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        static bool registered = false;
        if (!registered) eng::TypeRegistry::get().add<Ear>("Ear");
        registered = true;
    }
    Ear* ear(const char* name) { return world().createObject(name)->addComponent<Ear>(); }
    void push(K kind, int64_t finger, float x) { platform().push({kind, {x, 100}, finger}); }
    uint64_t frame() { return engine().frameCount(); }
    std::string at(uint64_t f) { return " in " + std::to_string(f); }
};

TEST_F(PointerListeners, EveryFingerInOrderAndOnlyWhileItIsDown) {
    Ear* e = ear("Ear");
    step();
    push(K::PointerMove, 0, 5);  // the mouse with no button held: no finger's
    push(K::PointerDown, 0, 10);
    push(K::PointerDown, 1, 20);
    push(K::PointerMove, 1, 21);
    const uint64_t f = frame();
    step();
    push(K::PointerUp, 0, 11);
    push(K::PointerMove, 0, 12);  // lifted already
    push(K::PointerUp, 2, 30);    // never went down
    push(K::PointerUp, 1, 22);
    step();
    EXPECT_EQ(e->heard, (std::vector<std::string>{"press 0 at 10" + at(f), "press 1 at 20" + at(f), "move 1 at 21" + at(f),
                                                   "release 0 at 11" + at(f + 1), "release 1 at 22" + at(f + 1)}));
}

TEST_F(PointerListeners, FingersAlreadyDownAreToldAsEarlierPresses) {
    push(K::PointerDown, 0, 10);
    push(K::PointerDown, 3, 40);
    step();
    push(K::PointerDown, 1, 20);
    push(K::PointerUp, 1, 21);  // down and up in this frame: gone
    const uint64_t f = frame();
    step();
    Ear* e = ear("Late");  // comes in after the frame's input
    EXPECT_EQ(e->heard, (std::vector<std::string>{"press 0 at 10 earlier" + at(f), "press 3 at 40 earlier" + at(f)}));
    push(K::PointerUp, 3, 41);
    step();
    EXPECT_EQ(e->heard.back(), "release 3 at 41" + at(f + 1));
}

TEST_F(PointerListeners, NoneHearsWhileSwitchedOffOrGone) {
    Ear* a = ear("A");
    Ear* b = ear("B");
    Ear* c = ear("C");
    a->silences = eng::Handle<Ear>(b);  // heard before b: b is off by the time the press would reach it
    step();
    push(K::PointerDown, 0, 10);
    step();
    EXPECT_EQ(a->heard.size(), 1u);
    EXPECT_TRUE(b->heard.empty()) << "switched off while the press went round";
    EXPECT_EQ(c->heard.size(), 1u);

    a->silences.reset();
    eng::destroy(&c->sceneObject());
    push(K::PointerMove, 0, 12);
    step();
    EXPECT_EQ(a->heard.size(), 2u);
    EXPECT_TRUE(b->heard.empty());

    const uint64_t f = frame();
    b->setEnabled(true);  // on again, between frames: told of the finger that is still down
    EXPECT_EQ(b->heard, std::vector<std::string>{"press 0 at 12 earlier" + at(f - 1)});
    push(K::PointerUp, 0, 13);
    step();
    EXPECT_EQ(b->heard.back(), "release 0 at 13" + at(f));
    EXPECT_EQ(a->heard.back(), "release 0 at 13" + at(f));
}

// What a frame shows of each finger, as the events of that frame and the ones
// before leave it.
TEST(FingerFrames, AFingerIsDownInItsFrameAndGoneTheFrameAfterItLifts) {
    using P = eng::PointerEvent::Kind;
    auto ev = [](P kind, int64_t finger, float x, uint64_t frame) {
        eng::PointerEvent e;
        e.kind = kind;
        e.finger = finger;
        e.pos = {x, 0};
        e.frame = frame;
        return e;
    };
    auto shown = [](const std::vector<eng::FingerFrame::Touch>& ts) {
        std::string s;
        for (const auto& t : ts)
            s += std::to_string(t.finger) + "@" + std::to_string(int(t.pos.x)) + (t.down ? "v" : "") + (t.up ? "^" : "") + " ";
        return s;
    };
    eng::FingerFrame fingers;
    fingers.hear(ev(P::Move, 0, 1, 1));  // not down: nothing
    fingers.hear(ev(P::Press, 0, 2, 1));
    fingers.hear(ev(P::Press, 1, 3, 1));
    fingers.hear(ev(P::Release, 1, 4, 1));
    EXPECT_EQ(shown(fingers.in(1)), "0@2v 1@4v^ ");
    EXPECT_TRUE(fingers.isDown(0));
    EXPECT_FALSE(fingers.isDown(1));
    EXPECT_EQ(shown(fingers.in(2)), "0@2 ") << "pressed a frame before, the lifted one gone";
    fingers.hear(ev(P::Move, 0, 5, 4));
    fingers.hear(ev(P::Press, 2, 6, 4));
    fingers.hear(ev(P::Press, 0, 7, 4));  // pressed again without a lift: it keeps its place
    EXPECT_EQ(shown(fingers.in(4)), "0@7v 2@6v ");
    fingers.hear(ev(P::Release, 0, 8, 9));
    fingers.hear(ev(P::Move, 0, 99, 9));  // lifted: it moves no more
    EXPECT_EQ(shown(fingers.in(9)), "0@8^ 2@6 ");
    EXPECT_EQ(shown(fingers.in(10)), "2@6 ");
}

}  // namespace
