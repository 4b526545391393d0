// The lifecycle in the frame order documented in core/Component.h, across a
// scene file: wake and enable at load (after every field of the file is set),
// start before the first update, inactive objects waking at first activation,
// and the phases of one frame in their fixed order.
#include "EngineTest.h"

#include <algorithm>

#include "core/World.h"
#include "scene/SceneManager.h"
#include "tween/Tween.h"

namespace enginetest {
namespace {

using Lines = std::vector<std::string>;

class Lifecycle : public EngineTest {};

TEST_F(Lifecycle, SceneFileWakesInFileOrderThenStartsBeforeUpdates) {
    load("lifecycle");
    EXPECT_EQ(journal(), (Lines{"A:awake", "A:onEnable", "A1:awake", "A1:onEnable", "B:awake", "B:onEnable"}))
        << "the inactive C and its child do not wake";
    journal().clear();
    step();
    EXPECT_EQ(journal(), (Lines{"A:start", "A1:start", "B:start", "A:update", "A1:update", "B:update"}));
    journal().clear();
    step();
    EXPECT_EQ(journal(), (Lines{"A:update", "A1:update", "B:update"}));
}

TEST_F(Lifecycle, AwakeRunsAfterEveryFieldOfTheFileIsSet) {
    load("lifecycle");
    // A refers to B, which the file describes after A: B's fields are set before A wakes.
    EXPECT_EQ(probeOf("A")->peerLabelAtAwake, "B");
    EXPECT_EQ(probeOf("B")->peerLabelAtAwake, "A1");
}

TEST_F(Lifecycle, InactiveObjectsWakeAtFirstActivationAndStartOnce) {
    load("lifecycle");
    step();
    eng::SceneObject* c = world().findByPath("C");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(noted("awake") == (Lines{"A", "A1", "B"}));
    journal().clear();
    c->setActive(true);
    EXPECT_EQ(journal(), (Lines{"C:awake", "C:onEnable", "C1:awake", "C1:onEnable"}));
    EXPECT_EQ(probeOf("C")->peerLabelAtAwake, "C1") << "fields of inactive objects are set at load";
    journal().clear();
    step();
    EXPECT_EQ(noted("start"), (Lines{"C", "C1"}));
    EXPECT_EQ(noted("update"), (Lines{"A", "A1", "B", "C", "C1"}));

    // Off and on again: disable and enable, but no second wake or start.
    journal().clear();
    c->setActive(false);
    step();
    c->setActive(true);
    step();
    EXPECT_EQ(noted("onDisable"), (Lines{"C", "C1"}));
    EXPECT_EQ(noted("onEnable"), (Lines{"C", "C1"}));
    EXPECT_TRUE(noted("awake").empty());
    EXPECT_TRUE(noted("start").empty());
    EXPECT_EQ(noted("update"), (Lines{"A", "A1", "B", "A", "A1", "B", "C", "C1"}));
}

TEST_F(Lifecycle, ComponentAddedToAnActiveObjectWakesAtOnceAndStartsNextFrame) {
    eng::SceneObject* go = make("Fresh");
    step();
    probe(go, "P");
    EXPECT_EQ(journal(), (Lines{"P:awake", "P:onEnable"}));
    step();
    EXPECT_EQ(journal(), (Lines{"P:awake", "P:onEnable", "P:start", "P:update"}));
}

TEST_F(Lifecycle, PhasesOfOneFrameRunInTheDocumentedOrder) {
    // Frame 3 holds one of each: a first start, updates, a delayed call, a tween
    // completion that destroys an object and asks for a scene, then the load.
    eng::SceneObject* timer = make("Timer");
    Probe* t = probe(timer, "Timer", false);
    Probe* doomed = probe(make("Doomed"), "Doomed", false);
    eng::SceneObject* mover = make("Mover");
    engine().scenes().onLoaded([](const std::string& name) { journal().push_back("scene:" + name); });
    // Made between frames: the tween counts from frame 2 and ends in frame 3.
    engine().tweens().moveX(*mover, 1, 2.f / 60.f).onComplete([&] {
        journal().push_back("tween:complete");
        eng::destroy(&doomed->sceneObject());
        engine().scenes().load("kept");
    });
    t->invoke("ping", 2.5f / 60.f);
    step(2);
    probe(make("Late"), "Late");
    journal().clear();
    step();
    auto at = [](const std::string& line) {
        auto it = std::find(journal().begin(), journal().end(), line);
        return it == journal().end() ? -1 : int(it - journal().begin());
    };
    int start = at("Late:start"), update = at("Late:update"), ping = at("Timer:ping"), tween = at("tween:complete"),
        destroyed = at("Doomed:onDestroy"), woke = at("Keeper:awake"), loaded = at("scene:kept");
    for (int i : {start, update, ping, tween, destroyed, woke, loaded}) ASSERT_GE(i, 0) << testing::PrintToString(journal());
    EXPECT_LT(start, update);
    EXPECT_LT(update, ping);
    EXPECT_LT(ping, tween);
    EXPECT_LT(tween, destroyed);
    EXPECT_LT(destroyed, woke);
    EXPECT_LT(woke, loaded);
    EXPECT_EQ(at("Keeper:start"), -1) << "the new scene starts in the next frame";
}

}  // namespace
}  // namespace enginetest
