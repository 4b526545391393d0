// The slicing stage through the real scene: tomatoes hung in the air or thrown
// by the stage, swipes given as a player gives them.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "SceneTest.h"
#include "frame/HintHand.h"
#include "physics/Physics.h"
#include "render/Particles.h"
#include "render/Sprites.h"
#include "scene/SceneLoader.h"
#include "stages/Blade.h"
#include "stages/Fruit.h"
#include "stages/FruitSpawner.h"
#include "stages/Slicing.h"
#include "ui/Ui.h"

namespace pizza::test {
namespace {

using eng::Vec2;
using eng::Vec3;

class SlicingTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        open();
    }
    void open() {
        load("4.Slicing");
        run(1.3f);  // the curtain opens
    }
    Slicing& stage() { return *first<Slicing>(); }
    FruitSpawner& spawner() { return *get<FruitSpawner>("Spawner"); }
    Blade& blade() { return *get<Blade>("Blade"); }
    eng::Image& bar() { return *get<eng::Image>("Canvas/BarFrame/Bar"); }
    // The stage throws nothing more (and nothing thrown is left).
    void quietThrower() {
        spawner().stopAllRoutines();
        for (Fruit* f : std::vector<Fruit*>(world().all<Fruit>())) eng::destroy(&f->sceneObject());
        step();
    }
    // A tomato thrown for the stage, as the spawner throws one.
    eng::SceneObject* throwTomato(const char* kind, Vec3 at) {
        eng::SceneObject* go = engine().scenes().loader().copy(*engine().assets().objectTemplate(kind), at);
        if (auto* fruit = go->getComponent<Fruit>()) fruit->stage = eng::Handle<Slicing>(&stage());
        return go;
    }
    // A real tomato, held still in the air where a swipe can find it.
    eng::Handle<eng::SceneObject> hangTomato(Vec2 at) {
        eng::SceneObject* go = throwTomato("slicing/TomatoRound", {at.x, at.y, 0});
        eng::Handle<eng::SceneObject> h(go);
        step();  // launched
        EXPECT_TRUE(h) << "the tomato hung at " << at.x << ", " << at.y << " is gone at once";
        if (!h) return h;
        auto* body = go->getComponent<eng::Rigidbody2D>();
        body->velocity = {};
        body->gravityScale = 0;
        body->angularVelocity = 0;
        go->transform.localPosition = {at.x, at.y, 0};
        return h;
    }
    // A swipe along a straight line, the pointer where it would be at each
    // frame's time, so the same swipe is the same path over the same time at
    // any frame rate.
    void swipe(Vec2 from, Vec2 to, float seconds, bool releaseAtEnd = true) {
        pressWorld({from.x, from.y, 0});
        int frames = std::max(1, int(seconds * float(frameRate()) + 0.5f));
        for (int i = 1; i <= frames; ++i) {
            float f = float(i) / float(frames);
            moveWorld({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f, 0});
        }
        if (releaseAtEnd) releaseWorld({to.x, to.y, 0});
    }
    void cutHangingTomato(Vec2 at = {0, 0}, bool releaseAtEnd = true) {
        hangTomato(at);
        swipe({at.x - 1.5f, at.y}, {at.x + 1.5f, at.y}, 0.15f, releaseAtEnd);
        step(2);
    }
    int heard(const std::string& clip) const {
        auto all = clipsPlayed();
        return int(std::count(all.begin(), all.end(), clip));
    }
    int cheers() const { return heard("cheer_1") + heard("cheer_2") + heard("cheer_3"); }
    size_t count(const std::string& name) {
        size_t n = 0;
        world().forEachObject([&](eng::SceneObject& g) { n += g.name() == name && !g.destroyPending(); });
        return n;
    }
    int effectsPlaying() {
        int n = 0;
        for (auto* p : find("ps")->findAllInTree<eng::ParticleSystem>()) n += p->isAlive();
        return n;
    }
};

TEST_F(SlicingTest, TheStageStartsWithAnEmptyBarAThreeByTwoViewAndTomatoesComing) {
    EXPECT_FLOAT_EQ(eng::Camera::main()->aspect, 1.5f);
    EXPECT_EQ(bar().fillAmount, 0.f);
    EXPECT_TRUE(spawner().isStopped);
    EXPECT_FALSE(blade().IsStopped);
    EXPECT_FALSE(find("Canvas/NextBtn"));
    EXPECT_FALSE(find("Canvas/ReplayBtn"));
    EXPECT_TRUE(get<HintHand>("SwipeHint")->shown());
    EXPECT_TRUE(runUntil([&] { return spawner().thrown() >= 3; }, 4));
}

// Each tomato leaves its spawning point along the point's own up direction
// (turned by the point's rotation) at 10 to 15 units of impulse.
// The swipe hint goes at a cut and comes back after 3 s without one.
TEST_F(SlicingTest, TheSwipeHintComesBackAfterAWaitWithoutACut) {
    quietThrower();
    auto shown = [&] { return get<HintHand>("SwipeHint")->shown(); };
    cutHangingTomato();
    ASSERT_FALSE(shown());
    run(Slicing::kHintWait - 0.2f);
    EXPECT_FALSE(shown()) << "not before the wait";
    run(0.3f);
    EXPECT_TRUE(shown());
    cutHangingTomato();
    EXPECT_FALSE(shown()) << "the cut is progress";
}

TEST_F(SlicingTest, TomatoesAreThrownAlongTheirPointsUpDirection) {
    std::map<uint64_t, float> thrownAt;  // degrees, as copied at the point
    for (Fruit* f : world().all<Fruit>()) thrownAt[f->id().key()] = 1000;  // in the air already
    int checked = 0;
    for (int frame = 0; frame < 6 * 60 && checked < 8; ++frame) {
        step();
        for (Fruit* f : world().all<Fruit>()) {
            uint64_t key = f->id().key();
            if (!thrownAt.count(key)) {
                // Just copied at its point, launched before the next frame's physics.
                thrownAt[key] = f->transform().eulerAngles().z;
                EXPECT_LT(f->transform().position().y, -4.4f) << "it starts out of view";
                continue;
            }
            if (thrownAt[key] > 360) continue;  // checked already
            auto* body = f->sceneObject().getComponent<eng::Rigidbody2D>();
            float a = thrownAt[key] * eng::kDegToRad;
            EXPECT_GE(f->launchForce(), 10.f);
            EXPECT_LE(f->launchForce(), 15.f);
            // At most one fixed step of gravity since the launch.
            Vec2 v = body->velocity, up{-std::sin(a), std::cos(a)};
            float along = v.x * up.x + v.y * up.y, across = v.x * up.y - v.y * up.x;
            EXPECT_NEAR(along * body->mass, f->launchForce(), 0.3f);
            EXPECT_NEAR(across, 0, 0.2f) << "thrown at " << thrownAt[key] << " degrees";
            thrownAt[key] = 1000;
            ++checked;
        }
    }
    EXPECT_GE(checked, 4);
}

TEST_F(SlicingTest, TwentyCutsFillTheBarTheNextEndsTheStageOnceAndLaterCutsChangeNothing) {
    quietThrower();
    for (int i = 1; i <= 20; ++i) {
        cutHangingTomato();
        ASSERT_NEAR(bar().fillAmount, 0.05f * float(i), 1e-5) << "after cut " << i;
        ASSERT_FALSE(get<HintHand>("SwipeHint")->shown()) << "the swipe hint after cut " << i;
    }
    EXPECT_EQ(bar().fillAmount, 1.f);
    EXPECT_FALSE(stage().finished());
    EXPECT_FALSE(find("Canvas/NextBtn"));
    EXPECT_FALSE(find("Canvas/ReplayBtn"));
    EXPECT_EQ(cheers(), 0);
    EXPECT_EQ(heard("tomato_slice"), 20);

    // The 21st cut, with the finger still down: the end sequence, and the blade
    // freezes where it is, trail and collider as they were.
    cutHangingTomato({0, 0}, false);
    EXPECT_TRUE(stage().finished());
    EXPECT_TRUE(find("Canvas/NextBtn"));
    EXPECT_TRUE(find("Canvas/ReplayBtn"));
    EXPECT_FALSE(spawner().isStopped);
    EXPECT_TRUE(blade().IsStopped);
    EXPECT_EQ(cheers(), 1);
    EXPECT_EQ(effectsPlaying(), 1);
    Vec3 bladeAt = find("Blade")->transform.position();
    eng::Handle<eng::SceneObject> trail(blade().currentTrailObject());
    ASSERT_TRUE(trail);
    moveWorld({-3, 2, 0});
    releaseWorld({-3, 2, 0});
    run(3);
    EXPECT_EQ(find("Blade")->transform.position(), bladeAt);
    EXPECT_TRUE(trail);
    EXPECT_TRUE(get<eng::CircleCollider2D>("Blade")->enabled());

    // A tomato flying into the blade left on: sound, splash and halves, nothing else.
    size_t splashes = count("JuiceSplash");
    throwTomato("slicing/TomatoPlum", bladeAt);
    step(3);
    EXPECT_EQ(heard("tomato_slice"), 22);
    EXPECT_EQ(count("JuiceSplash"), splashes + 1);
    EXPECT_EQ(count("SlicedTomato"), 1u);  // the earlier halves are gone by now
    EXPECT_EQ(bar().fillAmount, 1.f);
    EXPECT_EQ(cheers(), 1);
}

TEST_F(SlicingTest, APressAndReleaseInOneFrameMakeATrailAndRemoveItTwoSecondsLater) {
    quietThrower();
    Vec2 at = screenOf({1, 1, 0});
    eng::InputEvent down, up;
    down.kind = eng::InputEvent::Kind::PointerDown;
    up.kind = eng::InputEvent::Kind::PointerUp;
    down.pos = up.pos = at;
    platform().push(down);
    platform().push(up);
    step();
    eng::Handle<eng::SceneObject> trail(blade().currentTrailObject());
    ASSERT_TRUE(trail);
    EXPECT_EQ(trail->parent(), find("Blade"));
    EXPECT_FALSE(blade().cutting());
    EXPECT_FALSE(get<eng::CircleCollider2D>("Blade")->enabled());
    run(1.9f);
    EXPECT_TRUE(trail);
    run(0.2f);
    EXPECT_FALSE(trail);
}

// A lift and a press in the same frame (a quick second swipe at a low frame
// rate, or a finger taking the blade over from one that rested): the cut ends
// and the next one begins at once.
TEST_F(SlicingTest, ALiftAndAPressInOneFrameEndTheCutAndBeginTheNext) {
    quietThrower();
    auto event = [](eng::InputEvent::Kind kind, Vec2 at) {
        eng::InputEvent e;
        e.kind = kind;
        e.pos = at;
        return e;
    };
    platform().push(event(eng::InputEvent::Kind::PointerDown, screenOf({1, 1, 0})));
    step();
    ASSERT_TRUE(blade().cutting());
    eng::SceneObject* first = blade().currentTrailObject();
    platform().push(event(eng::InputEvent::Kind::PointerUp, screenOf({1, 1, 0})));
    platform().push(event(eng::InputEvent::Kind::PointerDown, screenOf({-1, 0, 0})));
    step();
    EXPECT_TRUE(blade().cutting());
    EXPECT_NE(blade().currentTrailObject(), first) << "a trail of its own";
}

TEST_F(SlicingTest, AnUncutTomatoAndASlicedOneAreGoneThreeSecondsLater) {
    quietThrower();
    spawner().generating();
    ASSERT_TRUE(runUntil([&] { return !world().all<Fruit>().empty(); }, 2));
    eng::Handle<eng::SceneObject> thrown(&world().all<Fruit>().front()->sceneObject());
    spawner().stopAllRoutines();  // that one alone
    run(2.9f);
    EXPECT_TRUE(thrown);
    run(0.15f);
    EXPECT_FALSE(thrown);

    cutHangingTomato({1, 1});
    ASSERT_EQ(count("SlicedTomato"), 1u);
    eng::Handle<eng::SceneObject> sliced(world().findNamed("SlicedTomato"));
    run(2.8f);
    EXPECT_TRUE(sliced);
    run(0.2f);
    EXPECT_FALSE(sliced);
    EXPECT_EQ(count("JuiceSplash"), 1u);  // the splash stays
}

TEST_F(SlicingTest, WhenTheStageEndsDuringAWaitOneMoreTomatoIsThrown) {
    quietThrower();
    spawner().minDelay = spawner().maxDelay = 0.5f;  // a fixed rhythm
    spawner().generating();
    int before = spawner().thrown();
    run(1.6f);
    EXPECT_EQ(spawner().thrown(), before + 3);
    for (int i = 0; i < 21; ++i) stage().barFilling();  // as 21 cuts would
    ASSERT_TRUE(stage().finished());
    run(0.45f);  // the wait begun at 1.5 s ends at 2.0 s
    EXPECT_EQ(spawner().thrown(), before + 4);
    run(3);
    EXPECT_EQ(spawner().thrown(), before + 4);
}

// The same swipe cuts the same tomatoes at 30, 60 and 144 frames a second, a
// quick flick too (at 30 fps its first frame's move alone passes the first
// tomato); a slow drag over the same path cuts none at any of them, also with
// the blade's own threshold, as a scene that does not set it has.
TEST_F(SlicingTest, TheSameSwipeCutsTheSameAtEveryFrameRateAndASlowDragCutsNothing) {
    const Vec2 onPath[] = {{-2, 0}, {0, 0.3f}, {2, -0.2f}};
    const Vec2 offPath = {0, 1.6f};
    struct Case {
        float seconds;  // for 7 world units
        bool ownThreshold;
        bool cuts;
    } cases[] = {{0.1f, false, true}, {0.3f, false, true}, {3.5f, false, false}, {3.5f, true, false}};
    eng::SceneObject* fresh = world().createObject("FreshBlade");
    const float ownThreshold = fresh->addComponent<Blade>()->minCuttingVelocity;
    eng::destroy(fresh);
    for (int fps : {30, 60, 144}) {
        setFrameRate(fps);
        open();
        quietThrower();
        const float sceneThreshold = blade().minCuttingVelocity;
        int cut = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << fps << " frames a second, " << c.seconds << " s"
                                            << (c.ownThreshold ? ", the blade's own threshold" : ""));
            blade().minCuttingVelocity = c.ownThreshold ? ownThreshold : sceneThreshold;
            std::vector<eng::Handle<eng::SceneObject>> hit;
            for (Vec2 p : onPath) hit.push_back(hangTomato(p));
            eng::Handle<eng::SceneObject> miss = hangTomato(offPath);
            swipe({-3.5f, 0}, {3.5f, 0}, c.seconds);
            step(3);
            for (size_t i = 0; i < hit.size(); ++i) EXPECT_EQ(!hit[i], c.cuts) << "tomato " << i;
            EXPECT_TRUE(miss) << "the tomato off the path";
            for (auto& h : hit) cut += !h;
            for (auto& h : hit) if (h) eng::destroy(h.get());
            eng::destroy(miss.get());
            step();
        }
        EXPECT_NEAR(bar().fillAmount, 0.05f * float(cut), 1e-5);
    }
}

TEST_F(SlicingTest, NextAndReplayCloseTheCurtainAndLoadTheirScenes) {
    struct Case {
        const char* button;
        const char* scene;
    };
    for (Case c : {Case{"Canvas/NextBtn", "5.Topping"}, Case{"Canvas/ReplayBtn", "4.Slicing"}}) {
        SCOPED_TRACE(c.button);
        open();
        const eng::SceneManager& scenes = engine().scenes();
        size_t entered = scenes.history().size();
        for (int i = 0; i < 21; ++i) stage().barFilling();  // as 21 cuts would
        step();
        int clicks = heard("buttonClick");
        tapUi(c.button);
        EXPECT_EQ(heard("buttonClick"), clicks + 1);
        run(1.1f);
        EXPECT_EQ(scenes.history().size(), entered);  // the curtain is still closing
        run(0.2f);
        // A stage not built yet leaves only its request behind.
        std::string reached = scenes.history().size() > entered ? scenes.history().back() : scenes.lastMissing();
        EXPECT_EQ(reached, c.scene);
    }
}

}  // namespace
}  // namespace pizza::test
