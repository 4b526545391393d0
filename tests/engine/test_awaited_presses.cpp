// Scripts that wait for a button, a named UI event or one of several signals:
// they go on inside the click, after the button's bindings and listeners, and
// a script that has moved on or ended is not woken by a later press.
#include <gtest/gtest.h>

#include <memory>

#include "EngineTest.h"
#include "core/Signal.h"
#include "core/World.h"
#include "ui/Ui.h"

namespace {

struct Script : eng::Component {
    std::vector<std::string> seen;
    eng::Signal ready;
    static void reflect(eng::TypeBuilder<Script>&) {}
    eng::Routine waitPress(eng::Button* b) {
        co_await eng::pressed(*b);
        seen.push_back("pressed");
        co_await eng::wait(10);
        seen.push_back("late");
    }
    eng::Routine waitEvent() {
        size_t i = co_await eng::uiEvent(world(), "next", "replay");
        seen.push_back("event " + std::to_string(i));
    }
    eng::Routine waitFirst(eng::Signal* a, eng::Signal* b) {
        size_t i = co_await eng::firstOf(*a, *b);
        seen.push_back("first " + std::to_string(i));
        co_await ready;
        seen.push_back("ready");
    }
    // A menu's way: wait on the same buttons again after each press.
    eng::Routine waitFirstAgain(eng::Signal* a, eng::Signal* b) {
        for (;;) {
            size_t i = co_await eng::firstOf(*a, *b);
            seen.push_back("first " + std::to_string(i));
        }
    }
};

class AwaitedPresses : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        static bool registered = false;
        if (!registered) eng::TypeRegistry::get().add<Script>("AwaitedScript");
        registered = true;
        script = world().createObject("Script")->addComponent<Script>();
    }
    eng::Button* button(const char* name, const char* event = "") {
        auto* b = world().createObject(name)->addComponent<eng::Button>();
        b->event = event;
        return b;
    }
    Script* script = nullptr;
};

TEST_F(AwaitedPresses, APressResumesTheScriptInsideTheClickAfterItsListeners) {
    eng::Button* b = button("Go");
    b->addListener([&] { script->seen.push_back("listener"); });
    script->startRoutine(script->waitPress(b));
    EXPECT_TRUE(script->seen.empty());
    b->click();
    EXPECT_EQ(script->seen, (std::vector<std::string>{"listener", "pressed"}));
    b->click();  // the script waits for time now, not for the button
    EXPECT_EQ(script->seen.size(), 3u);
    EXPECT_EQ(script->seen.back(), "listener");
}

TEST_F(AwaitedPresses, ALockedButtonOrAnEndedScriptWakesNothing) {
    eng::Button* b = button("Go");
    script->startRoutine(script->waitPress(b));
    b->interactable = false;
    b->click();
    EXPECT_TRUE(script->seen.empty());
    script->stopAllRoutines();
    b->interactable = true;
    b->click();
    EXPECT_TRUE(script->seen.empty());
}

TEST_F(AwaitedPresses, NamedEventsGiveTheirPlaceAmongTheNamesAwaited) {
    button("Other", "other");
    eng::Button* replay = button("Replay", "replay");
    button("Next", "next");
    script->startRoutine(script->waitEvent());
    replay->click();
    EXPECT_EQ(script->seen, (std::vector<std::string>{"event 1"}));
}

TEST_F(AwaitedPresses, OnlyTheFirstOfSeveralSignalsCounts) {
    eng::Signal a, b;
    script->startRoutine(script->waitFirst(&a, &b));
    b.raise();
    a.raise();  // too late: the script waits for `ready` now
    EXPECT_EQ(script->seen, (std::vector<std::string>{"first 1"}));
    script->ready.raise();
    EXPECT_EQ(script->seen, (std::vector<std::string>{"first 1", "ready"}));
}

TEST_F(AwaitedPresses, TheSignalsThatDidNotFireForgetTheWait) {
    // Whichever fires, each signal holds only the one wait that stands now,
    // however many presses went before.
    for (bool firstWins : {true, false}) {
        SCOPED_TRACE(firstWins ? "the first fires" : "the second fires");
        eng::Signal a, b;
        script->seen.clear();
        script->startRoutine(script->waitFirstAgain(&a, &b));
        for (int k = 0; k < 5; ++k) (firstWins ? a : b).raise();
        EXPECT_EQ(script->seen.size(), 5u);
        EXPECT_EQ(a.waiting(), 1u);
        EXPECT_EQ(b.waiting(), 1u);
        script->stopAllRoutines();
    }
}

TEST_F(AwaitedPresses, ASignalGoneWhileAwaitedIsLeftAloneWhenAnotherFires) {
    eng::Signal a;
    auto b = std::make_unique<eng::Signal>();
    script->startRoutine(script->waitFirst(&a, b.get()));
    b.reset();
    a.raise();
    EXPECT_EQ(script->seen, (std::vector<std::string>{"first 0"}));
}

}  // namespace
