// Animation clips that raise events at set times, on an animator that is
// switched on and off: off, it holds and raises nothing; one that starts off
// begins its default state when first switched on.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "anim/Animation.h"

namespace {

// Notes when its by-name method is called by an animation event.
class EventProbe : public eng::Component {
public:
    std::vector<double> heardAt;
    static void reflect(eng::TypeBuilder<EventProbe>& t) { t.method("Rang", &EventProbe::Rang); }
    void Rang() { heardAt.push_back(eng::timeNow()); }
};

class AnimatorSwitch : public enginetest::EngineTest {
protected:
    void run(float seconds) { step(int(seconds * 60.f + 0.5f)); }
    void SetUp() override {
        EngineTest::SetUp();
        static bool registered = false;
        if (!registered) eng::TypeRegistry::get().add<EventProbe>("EventProbe");
        registered = true;
    }
    // An object with a probe and an animator whose default state moves x from
    // 0 to 1 in 1 s and rings at 0.5 s; the animator starts switched on or off.
    eng::Animator* animated(bool startOn) {
        eng::SceneObject* go = world().createObject("Animated");
        go->setActive(false);
        probe = go->addComponent<EventProbe>();
        auto* a = go->addComponent<eng::Animator>();
        a->states["Go"] = std::make_shared<eng::AnimationClip>(eng::AnimationClip::parse(
            eng::Json::parse(R"({"length": 1, "tracks": [{"property": "x", "keys": [[0, 0], [1, 1]]}],
                                 "events": [{"time": 0.5, "method": "Rang"}]})"),
            "go", "test"));
        a->defaultState = "Go";
        a->setEnabled(startOn);
        go->setActive(true);  // wakes now, as a scene object does
        return a;
    }
    EventProbe* probe = nullptr;
};

TEST_F(AnimatorSwitch, EventRaisedAtItsTime) {
    eng::Animator* a = animated(true);
    double start = world().time();
    run(1.2f);
    ASSERT_EQ(probe->heardAt.size(), 1u);
    EXPECT_NEAR(probe->heardAt[0] - start, 0.5, 1.0 / 60 + 1e-6);
    EXPECT_FLOAT_EQ(a->transform().localPosition.x, 1);
}

TEST_F(AnimatorSwitch, StartingOffWaitsForTheSwitch) {
    eng::Animator* a = animated(false);
    run(2);
    EXPECT_TRUE(probe->heardAt.empty());
    EXPECT_EQ(a->currentState(), "");
    double on = world().time();
    a->setEnabled(true);
    run(1);
    ASSERT_EQ(probe->heardAt.size(), 1u);
    EXPECT_NEAR(probe->heardAt[0] - on, 0.5, 1.0 / 60 + 1e-6);
}

TEST_F(AnimatorSwitch, OffHoldsAndOnGoesOn) {
    eng::Animator* a = animated(true);
    run(0.25f);
    a->setEnabled(false);
    float held = a->transform().localPosition.x;
    run(1);
    EXPECT_FLOAT_EQ(a->transform().localPosition.x, held);
    EXPECT_TRUE(probe->heardAt.empty());
    a->setEnabled(true);
    run(0.3f);
    EXPECT_EQ(probe->heardAt.size(), 1u);  // from 0.25 s on, not from the start again
    EXPECT_GT(a->transform().localPosition.x, 0.5f);
}

}  // namespace
