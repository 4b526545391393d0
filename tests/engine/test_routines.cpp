// Routines that wait for a tween, a delay, an animation event or a condition:
// they resume at the point of the frame where a completion action, a delayed
// call or an event method would run, and end silently with their owner.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "anim/Animation.h"
#include "core/World.h"
#include "tween/Tween.h"

namespace enginetest {
namespace {

using eng::Routine;

enum class Kind { Tween, Delay, AnimationEvent, Condition };

// Waits for one thing, notes "<label>:resumed", then moves on to a delay so
// that a routine ended later leaves a timeline entry behind it too.
class Waiter : public eng::Component {
public:
    std::string label = "waiter";
    eng::Handle<eng::SceneObject> target;  // moved by the awaited tween
    eng::Handle<eng::Animator> animator;    // raises the awaited event
    bool flag = false;                      // the awaited condition
    bool deactivateSelfFirst = false;
    int resumed = 0;

    static void reflect(eng::TypeBuilder<Waiter>& t) { t.method("Rang", &Waiter::Rang); }
    void update() override { journal().push_back(label + ":update"); }
    void Rang() { journal().push_back(label + ":Rang"); }

    Routine waitFor(Kind k) {
        if (deactivateSelfFirst) sceneObject().setActive(false);  // ends the routine at its first wait
        switch (k) {
            case Kind::Tween: co_await eng::tweens().moveX(*target, 1, 0.5f); break;
            case Kind::Delay: co_await eng::wait(0.5f); break;
            case Kind::AnimationEvent: co_await eng::animationEvent(*animator, "Rang"); break;
            case Kind::Condition: co_await eng::until([this] { return flag; }); break;
        }
        ++resumed;
        journal().push_back(label + ":resumed");
        co_await eng::wait(10);
        ++resumed;
    }

    Routine chain(float* x) {
        co_await eng::tweens().moveX(*target, 1, 0.5f);
        co_await eng::tweens().moveX(*target, 2, 0.5f).setEase(eng::Ease::Linear);
        co_await eng::tweens().moveX(*target, 3, 0.5f);
        *x = 1;
    }

    // The same chain, each move a part the routine awaits.
    Routine moveTo(float x, bool linear) {
        eng::TweenRef t = eng::tweens().moveX(*target, x, 0.5f);
        if (linear) t.setEase(eng::Ease::Linear);
        co_await t;
    }
    Routine inParts(float* x) {
        co_await moveTo(1, false);
        co_await moveTo(2, true);
        co_await moveTo(3, false);
        *x = 1;
    }
    Routine noteNow() {
        journal().push_back(label + ":part");
        co_return;
    }
    Routine partThatEndsAtOnce() {
        co_await noteNow();
        journal().push_back(label + ":after");
        co_await waitFor(Kind::Tween);
    }
};

class Routines : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        static bool registered = false;
        if (!registered) eng::TypeRegistry::get().add<Waiter>("Waiter");
        registered = true;
    }
    Waiter* waiter(const char* name = "Owner") {
        eng::SceneObject* go = make(name);
        auto* w = go->addComponent<Waiter>();
        w->label = name;
        w->target = eng::Handle<eng::SceneObject>(make("Target"));
        return w;
    }
    // An animator on its own object that raises "Rang" 0.5 s into its state.
    eng::Animator* ringer(const std::string& name = "Bell") {
        eng::SceneObject* go = make(name);
        auto* w = go->addComponent<Waiter>();  // the event's by-name method
        w->label = name;
        auto* a = go->addComponent<eng::Animator>();
        a->states["Go"] = std::make_shared<eng::AnimationClip>(eng::AnimationClip::parse(
            eng::Json::parse(R"({"length": 1, "events": [{"time": 0.5, "method": "Rang"}]})"), "go", "test"));
        a->play("Go");
        return a;
    }
    // Steps until the journal holds `line`; the frames it took, or -1.
    int frameOf(const std::string& line, int limit = 200) {
        for (int f = 0; f < limit; ++f) {
            for (auto& l : journal())
                if (l == line) return f;
            step();
        }
        return -1;
    }
    std::vector<std::string> lines(std::initializer_list<std::string> keep) const {
        std::vector<std::string> out;
        for (auto& l : journal())
            for (auto& k : keep)
                if (l == k) out.push_back(l);
        return out;
    }
};

// A chain of awaited tweens moves exactly like the same chain of completion
// actions, frame by frame, and ends on the same frame (1 + 90); so does the
// chain written as parts the routine awaits (each part starts at once and the
// routine goes on where the part ends).
TEST_F(Routines, AwaitedTweenChainMatchesTheCompletionChainFrameByFrame) {
    for (bool parts : {false, true}) {
        SCOPED_TRACE(parts ? "in parts" : "one routine");
        Waiter* w = waiter();
        eng::SceneObject& byCallback = *make("ByCallback");
        step();
        float done = 0;
        bool callbackDone = false;
        auto& tw = engine().tweens();
        tw.moveX(byCallback, 1, 0.5f).onComplete([&] {
            tw.moveX(byCallback, 2, 0.5f).setEase(eng::Ease::Linear).onComplete([&] {
                tw.moveX(byCallback, 3, 0.5f).onComplete([&] { callbackDone = true; });
            });
        });
        w->startRoutine(parts ? w->inParts(&done) : w->chain(&done));
        for (int f = 0; f < 100; ++f) {
            SCOPED_TRACE(f);
            ASSERT_FLOAT_EQ(w->target->transform.position().x, byCallback.transform.position().x);
            ASSERT_EQ(done == 1, callbackDone);
            if (f == 90) { EXPECT_FALSE(callbackDone); }
            if (f == 91) { EXPECT_TRUE(callbackDone); }
            step();
        }
        EXPECT_EQ(world().scheduler().routineCount(), 0u) << "the parts' frames are freed with the routine's";
    }
}

// A part that ends before its first wait: the routine goes straight on, in the
// same call; ended with its owner, the routine and its part both go.
TEST_F(Routines, APartThatEndsAtOnceAndPartsEndingWithTheirOwner) {
    Waiter* w = waiter();
    step();
    journal().clear();
    w->startRoutine(w->partThatEndsAtOnce());
    EXPECT_EQ(lines({"Owner:part", "Owner:after"}), (std::vector<std::string>{"Owner:part", "Owner:after"}));
    EXPECT_EQ(world().scheduler().routineCount(), 2u) << "the routine and the part it waits on";

    eng::destroy(w);
    step(60);
    EXPECT_EQ(world().scheduler().routineCount(), 0u);
    EXPECT_EQ(world().scheduler().pendingCount(), 0u);
    for (auto& l : journal()) EXPECT_NE(l, "Owner:resumed");
}

// Same-frame order: an awaited tween resumes among the completion actions in
// the order the tweens were made, after the frame's updates.
TEST_F(Routines, ResumesAmongCompletionActionsInOrder) {
    Waiter* w = waiter();
    step();
    auto& tw = engine().tweens();
    tw.moveX(*make("A"), 1, 0.5f).onComplete([] { journal().push_back("A:done"); });
    w->startRoutine(w->waitFor(Kind::Tween));
    tw.moveX(*make("B"), 1, 0.5f).onComplete([] { journal().push_back("B:done"); });
    journal().clear();
    step(31);
    std::vector<std::string> want = {"A:done", "Owner:resumed", "B:done"};
    EXPECT_EQ(lines({"A:done", "Owner:resumed", "B:done"}), want);
    EXPECT_EQ(journal().back(), "B:done") << "nothing of the frame runs after the completions";
}

// Each kind resumes in the frame its thing happens, at its point of the frame.
TEST_F(Routines, EachWaitResumesInItsFrameAndPhase) {
    {   // a delay: the timer pass of the first frame it is due, in queue order with delayed calls
        Waiter* w = waiter("Delayed");
        Probe* p = probe(make("Caller"), "Caller", false);
        step();
        w->startRoutine(w->waitFor(Kind::Delay));
        p->invoke("ping", 0.5f);
        journal().clear();
        int f = frameOf("Delayed:resumed");
        EXPECT_TRUE(f == 30 || f == 31) << f;
        EXPECT_EQ(lines({"Delayed:resumed", "Caller:ping"}), (std::vector<std::string>{"Delayed:resumed", "Caller:ping"}));
    }
    {   // an animation event: right after its by-name method, in the same frame
        eng::Animator* bell = ringer();
        Waiter* w = waiter("Listener");
        w->animator = eng::Handle<eng::Animator>(bell);
        step();
        w->startRoutine(w->waitFor(Kind::AnimationEvent));
        journal().clear();
        int f = frameOf("Listener:resumed");
        EXPECT_GT(f, 0);
        std::vector<std::string> want = {"Bell:Rang", "Listener:resumed"};
        EXPECT_EQ(lines({"Bell:Rang", "Listener:resumed"}), want);
    }
    {   // a condition: set in an update, resumed in that frame's timer pass; at once when it already holds
        Waiter* w = waiter("Patient");
        step();
        w->startRoutine(w->waitFor(Kind::Condition));
        step(5);
        EXPECT_EQ(w->resumed, 0);
        w->flag = true;  // as an update would set it
        step();
        EXPECT_EQ(w->resumed, 1);
        Waiter* ready = waiter("Ready");
        ready->flag = true;
        ready->startRoutine(ready->waitFor(Kind::Condition));
        EXPECT_EQ(ready->resumed, 1) << "a condition that holds does not wait";
    }
}

enum class Ending { DestroyComponent, DestroyObject, Deactivate, DeactivatesItself };

struct EndCase {
    Kind kind;
    Ending ending;
};

class RoutinesEnd : public Routines, public testing::WithParamInterface<EndCase> {};

// Owner gone or deactivated while the routine waits: the awaited thing still
// happens (the tween's target, the animator and the flag live elsewhere), the
// routine never resumes, its frame is freed, and reactivating brings nothing back.
TEST_P(RoutinesEnd, EndsSilentlyWithItsOwner) {
    const EndCase& c = GetParam();
    eng::Animator* bell = ringer();
    Waiter* w = waiter();
    w->animator = eng::Handle<eng::Animator>(bell);
    w->deactivateSelfFirst = c.ending == Ending::DeactivatesItself;
    eng::SceneObject* go = &w->sceneObject();
    eng::Handle<Waiter> hw(w);
    step();
    w->startRoutine(w->waitFor(c.kind));
    step(5);
    switch (c.ending) {
        case Ending::DestroyComponent: eng::destroy(w); break;
        case Ending::DestroyObject: eng::destroy(go); break;
        case Ending::Deactivate: go->setActive(false); break;
        case Ending::DeactivatesItself: break;
    }
    step();
    if (hw) hw->flag = true;
    step(60);
    EXPECT_EQ(world().scheduler().routineCount(), 0u) << "the routine's frame is freed";
    EXPECT_EQ(world().scheduler().pendingCount(), 0u);
    if (hw) {
        EXPECT_EQ(hw->resumed, 0);
        go->setActive(true);
        step(60);
        EXPECT_EQ(hw->resumed, 0) << "does not come back with its object";
    }
    for (auto& l : journal()) EXPECT_NE(l, "Owner:resumed");
}

std::vector<EndCase> everyKindAndEnding() {
    std::vector<EndCase> all;
    for (Kind k : {Kind::Tween, Kind::Delay, Kind::AnimationEvent, Kind::Condition})
        for (Ending e : {Ending::DestroyComponent, Ending::DestroyObject, Ending::Deactivate, Ending::DeactivatesItself})
            all.push_back({k, e});
    return all;
}

std::string caseName(const testing::TestParamInfo<EndCase>& i) {
    const char* kinds[] = {"Tween", "Delay", "AnimationEvent", "Condition"};
    const char* endings[] = {"DestroyComponent", "DestroyObject", "Deactivate", "DeactivatesItself"};
    return std::string(kinds[int(i.param.kind)]) + "_" + endings[int(i.param.ending)];
}

INSTANTIATE_TEST_SUITE_P(KindsAndEndings, RoutinesEnd, testing::ValuesIn(everyKindAndEnding()), caseName);

// A tween the routine awaits ends with the routine's owner, as one with an
// owned completion action does; a killed tween leaves the routine waiting.
TEST_F(Routines, AnAwaitedTweenBelongsToTheRoutinesOwner) {
    Waiter* w = waiter();
    eng::SceneObject* target = w->target.get();
    step();
    w->startRoutine(w->waitFor(Kind::Tween));
    step(5);
    EXPECT_EQ(engine().tweens().count(*target), 1);
    eng::destroy(w);
    step();
    EXPECT_EQ(engine().tweens().count(*target), 0);

    Waiter* w2 = waiter("Second");
    step();
    w2->startRoutine(w2->waitFor(Kind::Tween));
    engine().tweens().kill(*w2->target);
    step(60);
    EXPECT_EQ(w2->resumed, 0);
    EXPECT_EQ(world().scheduler().routineCount(), 1u);
    engine().tweens().moveX(*w2->target, 5, 0.1f);  // a later tween of the same target wakes nothing
    step(20);
    EXPECT_EQ(w2->resumed, 0);
}

}  // namespace
}  // namespace enginetest
