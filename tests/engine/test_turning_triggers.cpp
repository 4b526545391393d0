// Polygon colliders riding on a turning parent: trigger contacts follow the
// turned outline, so a point inside the polygon's world box but outside the
// polygon itself (beyond the rim, in the hub) is not in contact.
#include <cmath>

#include <gtest/gtest.h>

#include "EngineTest.h"
#include "physics/Physics.h"

namespace {

class Contacts : public eng::Component {
public:
    int enters = 0, exits = 0;
    bool touching = false;
    static void reflect(eng::TypeBuilder<Contacts>&) {}
    void onTriggerEnter(eng::Collider&) override { ++enters; touching = true; }
    void onTriggerExit(eng::Collider&) override { ++exits; touching = false; }
};

class TurningTriggers : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        static bool registered = false;
        if (!registered) eng::TypeRegistry::get().add<Contacts>("TurningContacts");
        registered = true;
        wheel = make("Wheel");
        // A 45-degree slice of a ring, 0.5 to 2 from the hub, from the parent's x axis on.
        eng::SceneObject* wedge = make("Wedge", wheel);
        auto* poly = wedge->addComponent<eng::PolygonCollider2D>();
        poly->isTrigger = true;
        for (float deg : {0.f, 22.5f, 45.f}) {
            float a = deg * eng::kDegToRad;
            poly->points.push_back({2 * std::cos(a), 2 * std::sin(a)});
        }
        poly->points.push_back({0.5f * std::cos(45 * eng::kDegToRad), 0.5f * std::sin(45 * eng::kDegToRad)});
        poly->points.push_back({0.5f, 0});
        wedgeContacts = wedge->addComponent<Contacts>();
        // A long thin bar along the parent's x axis, turned 45 degrees of its own.
        eng::SceneObject* bar = make("Bar", wheel);
        bar->transform.localPosition = {-3, 0, 0};
        bar->transform.localEulerAngles = {0, 0, 45};
        auto* box = bar->addComponent<eng::BoxCollider2D>();
        box->size = {2, 0.2f};
        box->isTrigger = true;
        barContacts = bar->addComponent<Contacts>();
        dot = make("Dot");
        dot->addComponent<eng::BoxCollider2D>()->size = {0.1f, 0.1f};
        dot->addComponent<eng::Rigidbody>();
    }
    eng::SceneObject* wheel = nullptr;
    eng::SceneObject* dot = nullptr;
    Contacts* wedgeContacts = nullptr;
    Contacts* barContacts = nullptr;
};

TEST_F(TurningTriggers, ContactFollowsTheTurnedOutline) {
    struct Case { float wheelDeg; eng::Vec2 at; bool wedge, bar; };
    const Case cases[] = {
        {0, {1.2f, 0.3f}, true, false},     // inside the slice
        {0, {1.9f, 1.3f}, false, false},    // inside the slice's box, beyond its rim
        {0, {0.38f, 0.05f}, false, false},  // inside its box, in the hub
        {90, {1.2f, 0.3f}, false, false},   // the slice has turned away
        {90, {-0.3f, 1.2f}, true, false},   // ... and carried its outline round
        {0, {-3.5f, -0.5f}, false, true},   // on the turned bar
        {0, {-3.5f, 0.5f}, false, false},   // inside the bar's box, off the bar
        {90, {0.5f, -3.5f}, false, true},   // the bar turned with the wheel
        {-90, {1.2f, -0.3f}, false, false},
    };
    for (const Case& c : cases) {
        wheel->transform.localEulerAngles = {0, 0, c.wheelDeg};
        dot->transform.localPosition = {c.at.x, c.at.y, 0};
        step(3);
        EXPECT_EQ(wedgeContacts->touching, c.wedge) << "wheel " << c.wheelDeg << " at " << c.at.x << "," << c.at.y;
        EXPECT_EQ(barContacts->touching, c.bar) << "wheel " << c.wheelDeg << " at " << c.at.x << "," << c.at.y;
    }
}

// A point that stays put while the wheel turns under it: one entry as the
// slice arrives, one exit as it leaves, nothing in between.
TEST_F(TurningTriggers, TurningParentBringsEntryAndExit) {
    dot->transform.localPosition = {0, 1.2f, 0};  // 90 degrees round from the slice's start
    for (int deg = 0; deg <= 180; deg += 2) {
        wheel->transform.localEulerAngles = {0, 0, float(deg)};
        step(2);
    }
    EXPECT_EQ(wedgeContacts->enters, 1);
    EXPECT_EQ(wedgeContacts->exits, 1);
}

}  // namespace
