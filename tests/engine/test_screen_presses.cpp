// Presses anywhere on the screen, as scripts wait for them: the primary
// pointer's press and lift raise Input::pressed and Input::lifted after the
// box under the press has had it, with pointerPosition() where they happened;
// the back key raises Input::back; a second finger, a lift with no press
// before it and anything while a question holds the world raise nothing.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "input/Input.h"
#include "physics/Physics.h"
#include "render/Camera.h"

namespace {

using eng::Vec2;

// Its three routines write into the one list, so the order of `seen` is the order in which they
// were resumed. Each loops for ever and waits again as soon as it has noted something.
struct ScreenScript : eng::Component {
    std::vector<std::string> seen;
    static void reflect(eng::TypeBuilder<ScreenScript>&) {}
    // One routine waits for both signals, firstOf giving 0 for a press. The position is read on
    // resuming, before the next wait, so it belongs to the signal just raised; its fractions are
    // cut off.
    eng::Routine watch(eng::Input* in) {
        for (;;) {
            bool press = co_await eng::firstOf(in->pressed, in->lifted) == 0;
            Vec2 at = in->pointerPosition();
            seen.push_back((press ? "press " : "lift ") + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
        }
    }
    eng::Routine watchBack(eng::Input* in) {
        for (;;) {
            co_await in->back;
            seen.push_back("back");
        }
    }
    eng::Routine watchBox(eng::BoxCollider* box) {
        for (;;) {
            co_await eng::pressed(*box);
            seen.push_back("box");
        }
    }
};

class ScreenPresses : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // SetUp runs before every test but the type registry is shared by the whole process, so
        // the type is added only once.
        static bool registered = false;
        if (!registered) eng::TypeRegistry::get().add<ScreenScript>("ScreenScript");
        registered = true;
        eng::SceneObject* cam = world().createObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform.localPosition = {0, 0, -10};
        cam->addComponent<eng::Camera>();
        eng::SceneObject* boxed = world().createObject("Box");
        auto* box = boxed->addComponent<eng::BoxCollider>();
        box->size = {2, 2, 0};
        script = world().createObject("Script")->addComponent<ScreenScript>();
        // Each routine runs up to its first wait inside startRoutine, so all three are listening
        // before any test sends an event.
        script->startRoutine(script->watchBox(box));
        script->startRoutine(script->watch(world().services().input));
        script->startRoutine(script->watchBack(world().services().input));
        step();
    }
    // Only queues the event; the scripts hear of it in the next step(), and events sent without a
    // step between them share a frame.
    void send(eng::InputEvent::Kind kind, Vec2 at, int64_t finger = 0) {
        eng::InputEvent e;
        e.kind = kind;
        e.pos = at;
        e.finger = finger;
        platform().push(e);
    }
    ScreenScript* script = nullptr;
};

TEST_F(ScreenPresses, ThePrimaryPointersPressAndLiftAnywhere) {
    using K = eng::InputEvent::Kind;
    // Asked of the camera, so that the press lands on the box at the world's origin whatever the
    // size of the screen.
    Vec2 middle = eng::Camera::main()->worldToScreen({0, 0, 0});
    struct Case {
        const char* what;
        std::vector<std::pair<K, Vec2>> events;  // one frame
        int64_t finger;
        std::vector<std::string> seen;
    } cases[] = {
        {"beside the box", {{K::PointerDown, {100, 80}}}, 0, {"press 100,80"}},
        {"a move, then the lift where it ended", {{K::PointerMove, {130, 90}}, {K::PointerUp, {130, 90}}}, 0, {"lift 130,90"}},
        {"a lift with no press before it", {{K::PointerUp, {50, 50}}}, 0, {}},
        {"a second finger", {{K::PointerDown, {300, 200}}, {K::PointerUp, {300, 200}}}, 1, {}},
        {"the back key", {{K::Back, {}}}, 0, {"back"}},
        {"on the box: the box hears of it first",
         {{K::PointerDown, middle}},
         0,
         {"box", "press " + std::to_string(int(middle.x)) + "," + std::to_string(int(middle.y))}},
    };
    // The rows share one world and their order matters: the first leaves the finger down, the
    // second lifts it, and only then is the third's lift one without a press. Clearing `seen` does
    // not reset the pointer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script->seen.clear();
        for (auto& [kind, at] : c.events) send(kind, at, c.finger);
        step();
        EXPECT_EQ(script->seen, c.seen);
    }
}

TEST_F(ScreenPresses, NothingWhileAQuestionHoldsTheWorld) {
    using K = eng::InputEvent::Kind;
    engine().hold(*script);
    send(K::PointerDown, {100, 80});
    step();
    send(K::PointerUp, {100, 80});
    step();
    send(K::Back, {});
    step();
    EXPECT_TRUE(script->seen.empty());
    engine().release();
    // Pressed at 120 and not at 100, so a press kept back during the hold and told late would show
    // up as a different line. The first finger's lift was sent during the hold too, so this is a
    // new press.
    send(K::PointerDown, {120, 80});
    step();
    EXPECT_EQ(script->seen, (std::vector<std::string>{"press 120,80"}));
}

}  // namespace
