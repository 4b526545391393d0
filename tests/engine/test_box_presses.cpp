// Presses on 3D boxes as scripts wait for them: a press that lands on a box
// resumes pressed(box) inside the press, its release (wherever the finger
// lifts) raises `released`, and a press on a box that is switched off raises
// only `pressedWhileOff` (none for a hidden object or a press beside it);
// every box that is on hears `pressedInside` of a press inside it, front or not.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "physics/Physics.h"
#include "render/Camera.h"

namespace {

using eng::Vec3;

struct BoxScript : eng::Component {
    std::vector<std::string> seen;
    static void reflect(eng::TypeBuilder<BoxScript>&) {}
    eng::Routine watch(eng::BoxCollider* box) {
        co_await eng::pressed(*box);
        seen.push_back("pressed");
        co_await box->released;
        seen.push_back("released");
    }
    eng::Routine watchInside(eng::Collider* box, std::string name) {
        for (;;) {
            co_await box->pressedInside;
            seen.push_back(name);
        }
    }
    eng::Routine watchOff(eng::BoxCollider* box) {
        for (;;) {
            co_await box->pressedWhileOff;
            seen.push_back("off");
        }
    }
};

class BoxPresses : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        static bool registered = false;
        if (!registered) eng::TypeRegistry::get().add<BoxScript>("BoxScript");
        registered = true;
        eng::SceneObject* cam = world().createObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform.localPosition = {0, 0, -10};
        cam->addComponent<eng::Camera>();
        button = world().createObject("Button");
        button->transform.localPosition = {1, 0.5f, 0};
        box = button->addComponent<eng::BoxCollider>();
        box->size = {1.4f, 1.4f, 0};
        script = world().createObject("Script")->addComponent<BoxScript>();
        step();
    }
    void send(eng::InputEvent::Kind kind, Vec3 w) {
        eng::InputEvent e;
        e.kind = kind;
        e.pos = eng::Camera::main()->worldToScreen(w);
        platform().push(e);
        step();
    }
    void tap(Vec3 w) {
        send(eng::InputEvent::Kind::PointerDown, w);
        send(eng::InputEvent::Kind::PointerUp, w);
    }
    eng::SceneObject* button = nullptr;
    eng::BoxCollider* box = nullptr;
    BoxScript* script = nullptr;
};

TEST_F(BoxPresses, APressResumesTheScriptAndTheReleaseFollowsWhereverItLifts) {
    script->startRoutine(script->watch(box));
    script->startRoutine(script->watchOff(box));
    send(eng::InputEvent::Kind::PointerDown, {1.6f, 1.1f, 0});  // inside, near a corner
    EXPECT_EQ(script->seen, (std::vector<std::string>{"pressed"}));
    send(eng::InputEvent::Kind::PointerMove, {4, -2, 0});
    send(eng::InputEvent::Kind::PointerUp, {4, -2, 0});
    EXPECT_EQ(script->seen, (std::vector<std::string>{"pressed", "released"}));
}

TEST_F(BoxPresses, OnlyASwitchedOffBoxOnAShownObjectHearsAPressWhileOff) {
    struct Case {
        const char* what;
        bool on, shown;
        Vec3 at;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {"off, pressed on it", false, true, {1, 0.5f, 0}, {"off"}},
        {"off, pressed beside it", false, true, {1.8f, 0.5f, 0}, {}},
        {"off on a hidden object", false, false, {1, 0.5f, 0}, {}},
        {"on", true, true, {1, 0.5f, 0}, {}},
    };
    for (const Case& c : cases) {
        script->stopAllRoutines();
        script->seen.clear();
        box->setEnabled(c.on);
        button->setActive(c.shown);
        script->startRoutine(script->watchOff(box));
        tap(c.at);
        EXPECT_EQ(script->seen, c.seen) << c.what;
    }
}

// A 2D box (a note) lies half under the 3D box: a press where both lie is
// heard inside both, though only the front box takes it.
TEST_F(BoxPresses, EveryBoxThatIsOnHearsAPressInsideItFrontOrNot) {
    eng::SceneObject* note = world().createObject("Note");
    note->transform.localPosition = {2, 0.5f, 0};
    auto* flat = note->addComponent<eng::BoxCollider2D>();
    flat->size = {1.4f, 1.4f};
    step();
    struct Case {
        const char* what;
        bool boxOn, noteOn, noteShown;
        Vec3 at;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {"where both lie", true, true, true, {1.5f, 0.5f, 0}, {"box", "note", "pressed", "released"}},
        {"on the note alone", true, true, true, {2.5f, 0.5f, 0}, {"note"}},
        {"on the box alone", true, true, true, {0.5f, 0.5f, 0}, {"box", "pressed", "released"}},
        {"beside both", true, true, true, {4, 0.5f, 0}, {}},
        {"both, the note off", true, false, true, {1.5f, 0.5f, 0}, {"box", "pressed", "released"}},
        {"both, the note hidden", true, true, false, {1.5f, 0.5f, 0}, {"box", "pressed", "released"}},
        {"both, the box off", false, true, true, {1.5f, 0.5f, 0}, {"note"}},
    };
    for (const Case& c : cases) {
        script->stopAllRoutines();
        script->seen.clear();
        box->setEnabled(c.boxOn);
        flat->setEnabled(c.noteOn);
        note->setActive(c.noteShown);
        script->startRoutine(script->watchInside(box, "box"));
        script->startRoutine(script->watchInside(flat, "note"));
        script->startRoutine(script->watch(box));
        tap(c.at);
        EXPECT_EQ(script->seen, c.seen) << c.what;
    }
}

}  // namespace
