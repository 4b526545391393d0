// 3D trigger contacts: enter on the first fixed step of an overlap, stay on
// every later step (so stays x Physics::kFixedStep is the contact time),
// exit when the overlap ends or a collider is switched off.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "physics/Physics.h"

namespace {

class ContactProbe : public eng::Component {
public:
    int enters = 0, stays = 0, exits = 0;
    static void reflect(eng::TypeBuilder<ContactProbe>&) {}
    void onTriggerEnter(eng::Collider&) override { ++enters; }
    void onTriggerStay(eng::Collider&) override { ++stays; }
    void onTriggerExit(eng::Collider&) override { ++exits; }
};

class TriggerStay : public enginetest::EngineTest {
protected:
    void run(float seconds) { step(int(seconds * 60.f + 0.5f)); }
    void SetUp() override {
        EngineTest::SetUp();
        static bool registered = false;
        if (!registered) eng::TypeRegistry::get().add<ContactProbe>("ContactProbe");
        registered = true;
        eng::SceneObject* pad = world().createObject("Pad");
        auto* box = pad->addComponent<eng::BoxCollider>();
        box->isTrigger = true;
        probe = pad->addComponent<ContactProbe>();
        mover = world().createObject("Mover");
        mover->transform.localPosition = {5, 0, 0};
        moverBox = mover->addComponent<eng::BoxCollider>();
        mover->addComponent<eng::Rigidbody>();  // kinematic: moved by the test
    }
    ContactProbe* probe = nullptr;
    eng::SceneObject* mover = nullptr;
    eng::BoxCollider* moverBox = nullptr;
};

TEST_F(TriggerStay, StaysCountTheFixedStepsOfContact) {
    mover->transform.localPosition = {0.5f, 0, 0};
    run(1);  // 60 frames of 1/60 s: 50 fixed steps
    EXPECT_EQ(probe->enters, 1);
    EXPECT_EQ(probe->stays, 49);
    EXPECT_NEAR(probe->stays * eng::Physics::kFixedStep, 0.98f, 1e-4);
    mover->transform.localPosition = {5, 0, 0};
    run(0.1f);
    EXPECT_EQ(probe->exits, 1);
    EXPECT_EQ(probe->stays, 49);
}

TEST_F(TriggerStay, SwitchingAColliderOffEndsTheContact) {
    mover->transform.localPosition = {0.5f, 0, 0};
    run(0.5f);
    int stays = probe->stays;
    moverBox->setEnabled(false);
    run(0.5f);
    EXPECT_EQ(probe->exits, 1);
    EXPECT_LE(probe->stays, stays + 1);  // a step already due in the same frame may still report
    moverBox->setEnabled(true);
    run(0.1f);
    EXPECT_EQ(probe->enters, 2);
}

}  // namespace
