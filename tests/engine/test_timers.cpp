// Delayed calls by name and routines: when they run, and that they end with
// their owner (destroyed) or, for routines, with its object's deactivation.
#include "EngineTest.h"

#include "core/World.h"

namespace enginetest {
namespace {

// Checks when delayed calls and routines run and what ends them. Each test puts a Probe on an
// object, asks for a delayed ping or starts its ticking routine, steps some frames and reads the
// recorded times and counts. TimersEnd runs both on one probe, ends them in the way its table row
// names, and uses a handle to learn whether the probe still exists.
constexpr double kFrame = 1.0 / 60.0;

class Timers : public EngineTest {};

TEST_F(Timers, DelayedCallRunsInTheFirstFrameItIsDue) {
    for (float delay : {0.f, 0.25f, 0.5f, 1.f, 2.f}) {
        SCOPED_TRACE(delay);
        Probe* p = probe(make("Caller"), "Caller", false);
        step();
        double asked = world().time();
        p->invoke("ping", delay);
        // Enough frames to pass the due time with two to spare: a delay of 0.25 s gives 17.
        step(int(delay * 60) + 2);
        ASSERT_EQ(p->pingTimes.size(), 1u);
        EXPECT_GE(p->pingTimes[0], asked + delay - 1e-6);
        // Less than one frame late: a 0.25 s delay must run before about 0.267 s. The small margin
        // absorbs rounding.
        EXPECT_LT(p->pingTimes[0], asked + delay + kFrame + 1e-6);
        eng::destroy(&p->sceneObject());
    }
}

enum class Ending { DestroyObject, DestroyComponent, DestroyParent, Deactivate, DeactivateParent, Cancel };

struct EndCase {
    const char* name;
    Ending how;
    bool routineEnds;  // a routine ends this way
    bool callEnds;     // a delayed call is dropped this way
};

class TimersEnd : public EngineTest, public testing::WithParamInterface<EndCase> {};

TEST_P(TimersEnd, DelayedCallsAndRoutinesEndWithTheirOwner) {
    const EndCase& c = GetParam();
    eng::SceneObject* parent = make("Parent");
    eng::SceneObject* go = make("Owner", parent);
    Probe* p = probe(go, "Owner", false);
    eng::Handle<Probe> hp(p);
    step();
    p->startRoutine(p->ticking(0.25f));
    p->invoke("ping", 0.5f);
    ASSERT_EQ(p->ticks, 1) << "a routine runs at once up to its first wait";
    // 20 frames are about 0.33 s: the tick at 0.25 s has come, while the next tick and the ping,
    // both due at 0.5 s, are still pending when the ending strikes.
    step(20);
    int ticksBefore = p->ticks;
    ASSERT_EQ(ticksBefore, 2);
    switch (c.how) {
        case Ending::DestroyObject: eng::destroy(go); break;
        case Ending::DestroyComponent: eng::destroy(p); break;
        case Ending::DestroyParent: eng::destroy(parent); break;
        case Ending::Deactivate: go->setActive(false); break;
        case Ending::DeactivateParent: parent->setActive(false); break;
        case Ending::Cancel: p->cancelInvoke(); break;
    }
    step(60);
    // The counts come from the journal here, because p points to a destroyed component and must
    // not be read.
    if (!hp) {  // destroyed: nothing of it may run again (and nothing may touch its memory)
        EXPECT_EQ(noted("ping"), std::vector<std::string>{});
        EXPECT_EQ(noted("tick").size(), size_t(ticksBefore));
        return;
    }
    EXPECT_EQ(p->pingTimes.empty(), c.callEnds);
    if (c.routineEnds) {
        EXPECT_EQ(p->ticks, ticksBefore);
    } else {
        EXPECT_GT(p->ticks, ticksBefore);
    }
    // A routine ended by deactivation does not come back with the object.
    go->setActive(true);
    parent->setActive(true);
    // Counted afresh after reactivation; a further second without a tick shows that the routine
    // stays ended.
    int ticksNow = p->ticks;
    step(60);
    if (c.routineEnds) {
        EXPECT_EQ(p->ticks, ticksNow);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TimersEnd,
    testing::Values(EndCase{"DestroyObject", Ending::DestroyObject, true, true},
                    EndCase{"DestroyComponent", Ending::DestroyComponent, true, true},
                    EndCase{"DestroyParent", Ending::DestroyParent, true, true},
                    EndCase{"Deactivate", Ending::Deactivate, true, true},
                    EndCase{"DeactivateParent", Ending::DeactivateParent, true, true},
                    EndCase{"CancelInvokeLeavesRoutines", Ending::Cancel, false, true}),
    [](const testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

TEST_F(Timers, RoutineWaitsResumeOnTime) {
    Probe* p = probe(make("Ticker"), "Ticker", false);
    step();
    p->startRoutine(p->ticking(0.25f));
    // 66 frames are 1.1 s, which lies clear of both the tick at 1.0 s and the next at 1.25 s.
    step(int(1.1 * 60));  // ticks at 0, 0.25, 0.5, 0.75 and 1.0 s
    EXPECT_EQ(p->ticks, 5);
}

TEST_F(Timers, ARoutineWaitingZeroSecondsResumesOncePerFrame) {
    Probe* p = probe(make("Spinner"), "Spinner", false);
    step();
    p->startRoutine(p->ticking(0));
    step(10);
    // One tick at the start, before any wait, plus one in each of the ten frames.
    EXPECT_EQ(p->ticks, 11);
}

TEST_F(Timers, AnInactiveObjectStartsNoRoutine) {
    eng::SceneObject* go = make("Asleep");
    Probe* p = probe(go, "Asleep", false);
    go->setActive(false);
    // The request is dropped, not held back: had it been kept, the half second after reactivation
    // would show ticks.
    p->startRoutine(p->ticking(0.1f));
    go->setActive(true);
    step(30);
    EXPECT_EQ(p->ticks, 0);
}

}  // namespace
}  // namespace enginetest
