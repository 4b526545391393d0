// 2D bodies and trigger contacts: shapes meet by their true outlines (a turned
// box is not its bounding box, a notch of a concave outline is empty), dynamic
// bodies fall under the scene's gravity and take impulses the same at any frame
// rate, and a circle the game moves fast sweeps the way it came.
#include <functional>

#include <gtest/gtest.h>

#include "EngineTest.h"
#include "physics/Physics.h"

namespace {

using eng::Shape2D;
using eng::Vec2;

struct OverlapCase {
    const char* what;
    Shape2D a, b;
    bool meet;
};

Shape2D box(Vec2 c, float w, float h, float degrees) {
    float r = degrees * eng::kDegToRad, cs = std::cos(r), sn = std::sin(r);
    std::vector<Vec2> pts;
    for (Vec2 k : {Vec2{-w / 2, -h / 2}, Vec2{w / 2, -h / 2}, Vec2{w / 2, h / 2}, Vec2{-w / 2, h / 2}})
        pts.push_back({c.x + cs * k.x - sn * k.y, c.y + sn * k.x + cs * k.y});
    return Shape2D::polygon(pts);
}

// A U open at the top: arms at x in [0,1] and [3,4], the base y in [0,1].
Shape2D cup() { return Shape2D::polygon({{0, 0}, {4, 0}, {4, 4}, {3, 4}, {3, 1}, {1, 1}, {1, 4}, {0, 4}}); }

TEST(Shapes2D, MeetByTheirOutlines) {
    const OverlapCase cases[] = {
        {"circles touching", Shape2D::circle({0, 0}, 0.5f), Shape2D::circle({1, 0}, 0.5f), true},
        {"circles apart", Shape2D::circle({0, 0}, 0.5f), Shape2D::circle({1.01f, 0}, 0.5f), false},
        {"circle by a turned box's side, inside its bounds", Shape2D::circle({1, 1}, 0.2f), box({0, 0}, 2, 2, 45), false},
        {"circle on a turned box's corner", Shape2D::circle({1.5f, 0}, 0.2f), box({0, 0}, 2, 2, 45), true},
        {"circle wholly inside a box", Shape2D::circle({0, 0}, 0.1f), box({0, 0}, 2, 2, 0), true},
        {"circle in a concave outline's notch", Shape2D::circle({2, 2.5f}, 0.5f), cup(), false},
        {"circle in a concave outline's arm", Shape2D::circle({0.5f, 3}, 0.2f), cup(), true},
        {"sweep through a circle", Shape2D::capsule({-3, 0}, {3, 0}, 0.1f), Shape2D::circle({0, 0.35f}, 0.3f), true},
        {"sweep stopping short", Shape2D::capsule({-3, 0}, {-1, 0}, 0.1f), Shape2D::circle({0, 0.35f}, 0.3f), false},
        {"sweep across a box", Shape2D::capsule({-3, 0}, {3, 0}, 0.05f), box({0, 0}, 0.5f, 0.5f, 30), true},
        {"box inside a box", box({0, 0}, 1, 1, 10), box({0, 0}, 3, 3, 0), true},
        {"boxes apart", box({0, 0}, 1, 1, 0), box({1.6f, 0}, 1, 1, 45), false},
        {"boxes sharing a side", box({0, 0}, 1, 1, 0), box({1, 0.3f}, 1, 1, 0), true},
        {"boxes meeting at a corner", box({0, 0}, 1, 1, 0), box({1, 1}, 1, 1, 0), true},
        {"boxes a hair apart", box({0, 0}, 1, 1, 0), box({1.0005f, 0}, 1, 1, 0), false},
        {"bars crossing, no corner inside the other", box({0, 0}, 4, 0.2f, 0), box({0, 0}, 0.2f, 4, 0), true},
        {"a box over a concave outline's notch", box({2, 3}, 1.8f, 1, 0), cup(), false},
        {"a box reaching into a concave outline's arm", box({2, 3}, 2.2f, 1, 0), cup(), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eng::overlaps(c.a, c.b), c.meet) << c.what;
        EXPECT_EQ(eng::overlaps(c.b, c.a), c.meet) << c.what << " (other way round)";
    }
}

class ContactCount : public eng::Component {
public:
    int enters = 0;
    std::string lastTag;
    static void reflect(eng::TypeBuilder<ContactCount>&) {}
    void onTriggerEnter(eng::Collider& other) override {
        ++enters;
        lastTag = other.sceneObject().tag;
    }
};

class Bodies2D : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        static bool registered = false;
        if (!registered) eng::TypeRegistry::get().add<ContactCount>("ContactCount");
        registered = true;
    }
    // A still target: a trigger circle on a dynamic body without gravity.
    ContactCount* target(Vec2 at, float radius) {
        eng::SceneObject* t = make("Target");
        t->transform.localPosition = {at.x, at.y, 0};
        t->addComponent<eng::Rigidbody2D>()->gravityScale = 0;
        auto* c = t->addComponent<eng::CircleCollider2D>();
        c->radius = radius;
        c->isTrigger = true;
        return t->addComponent<ContactCount>();
    }
    eng::Rigidbody2D* mover(Vec2 at) {
        eng::SceneObject* m = make("Mover");
        m->tag = "Sweeper";
        m->transform.localPosition = {at.x, at.y, 0};
        auto* b = m->addComponent<eng::Rigidbody2D>();
        b->isKinematic = true;
        m->addComponent<eng::CircleCollider2D>()->radius = 0.1f;
        return b;
    }
};

TEST_F(Bodies2D, FallUnderTheScenesGravityTheSameAtEveryFrameRate) {
    // 7/6 s is a whole number of frames at 30, 60 and 144 per second.
    std::vector<Vec2> ends;
    for (int fps : {30, 60, 144}) {
        startProgram(false);
        load("falling");
        EXPECT_EQ(engine().physics().gravity2D, (Vec2{1, -4}));
        step();  // the first frame has no clock to compare with
        eng::SceneObject* ball = world().findByPath("Ball");
        ball->getComponent<eng::Rigidbody2D>()->addImpulse({0, 6});  // mass 2: 3 units a second up
        for (int i = 0; i < fps * 7 / 6; ++i) {
            platform().advance(1.0 / fps);
            step();
        }
        ends.push_back(ball->transform.position().xy());
    }
    EXPECT_EQ(ends[0], ends[1]);
    EXPECT_EQ(ends[0], ends[2]);
    // Thrown up at 3/s under (1, -4): about 1.18 s of flight (one frame's time
    // more than 7/6 s, the first frame's).
    float t = 7.f / 6.f + 1.f / 60.f;
    EXPECT_NEAR(ends[0].y, 3 * t - 2 * t * t, 0.08f);
    EXPECT_NEAR(ends[0].x, 0.5f * t * t, 0.05f);
    // A scene without a gravity of its own has the usual one.
    engine().scenes().loadNow("lifecycle");
    EXPECT_EQ(engine().physics().gravity2D, eng::Physics::kDefaultGravity2D);
}

TEST_F(Bodies2D, AFastMoveSweepsThroughWhatLayBetween) {
    ContactCount* hit = target({0, 0}, 0.3f);
    eng::Rigidbody2D* m = mover({-4, 0});
    step(2);
    m->movePosition({4, 0.2f});  // across the target within one frame
    step(2);
    EXPECT_EQ(hit->enters, 1);
    EXPECT_EQ(hit->lastTag, "Sweeper");
    EXPECT_EQ(m->transform().position().xy(), (Vec2{4, 0.2f}));
}

TEST_F(Bodies2D, ACircleSwitchedOnAfterAJumpDoesNotSweepTheJump) {
    ContactCount* hit = target({0, 0}, 0.3f);
    eng::Rigidbody2D* m = mover({-4, 0});
    auto* c = m->sceneObject().getComponent<eng::CircleCollider2D>();
    c->setEnabled(false);
    step(2);
    m->movePosition({4, 0});
    c->setEnabled(true);  // before the next fixed step
    step(3);
    EXPECT_EQ(hit->enters, 0);
    m->movePosition({0, 0});
    step(2);
    EXPECT_EQ(hit->enters, 1);
}

TEST_F(Bodies2D, ABoxTurnsWithItsParent) {
    // A long thin box 1.5 to the right of its parent; the parent turns a
    // quarter, so the box stands 1.5 above it.
    eng::SceneObject* hub = make("Hub");
    eng::SceneObject* arm = make("Arm", hub);
    arm->transform.localPosition = {1.5f, 0, 0};
    auto* b = arm->addComponent<eng::BoxCollider2D>();
    b->size = {1, 0.2f};
    ContactCount* above = target({0, 1.5f}, 0.05f);
    ContactCount* right = target({1.5f, 0.3f}, 0.05f);
    step(3);
    EXPECT_EQ(above->enters, 0);
    hub->transform.localEulerAngles.z = 90;
    step(3);
    EXPECT_EQ(above->enters, 1);
    EXPECT_EQ(right->enters, 0);
}

}  // namespace

// A still collider's outline is kept from step to step: whatever it is made
// of, changed without moving the collider's own object, is seen at the next step.
TEST_F(Bodies2D, WhatAStillColliderIsMadeOfIsSeenAtTheNextStep) {
    ContactCount* probe = target({3, 0}, 0.05f);
    eng::SceneObject* base = make("Base");
    eng::SceneObject* holder = make("Holder", base);
    auto* box = holder->addComponent<eng::BoxCollider2D>();
    auto* poly = make("Poly", base)->addComponent<eng::PolygonCollider2D>();
    poly->points = {{-0.2f, -0.2f}, {0.2f, -0.2f}, {0, 0.2f}};
    auto* ring = make("Ring", base)->addComponent<eng::CircleCollider2D>();
    ring->radius = 0.1f;
    struct Case {
        const char* what;
        std::function<void()> reach;  // brings one collider onto the probe
    };
    const Case cases[] = {
        {"the grandparent moves", [&] { base->transform.localPosition = {3, 0, 0}; }},
        {"the grandparent grows", [&] { holder->transform.localPosition = {1, 0, 0}; base->transform.localScale = {3, 3, 1}; }},
        {"the grandparent turns", [&] { holder->transform.localPosition = {0, 3, 0}; base->transform.localEulerAngles.z = -90; }},
        {"the box grows", [&] { box->size = {6.2f, 1}; }},
        {"the box's offset", [&] { box->offset = {3, 0}; }},
        {"a corner of the outline", [&] { poly->points[1] = {3.1f, 0}; }},
        {"the circle's radius", [&] { ring->radius = 3.f; }},
    };
    auto reset = [&] {
        base->transform.localPosition = {0, 0, 0};
        base->transform.localScale = {1, 1, 1};
        base->transform.localEulerAngles = {};
        holder->transform.localPosition = {0, 0, 0};
        box->size = {1, 1};
        box->offset = {};
        poly->points[1] = {0.2f, -0.2f};
        ring->radius = 0.1f;
    };
    for (const Case& c : cases) {
        reset();
        step(3);
        int before = probe->enters;
        c.reach();
        step(3);
        EXPECT_GT(probe->enters, before) << c.what;
    }
    // An outline of many corners: its last corner counts as much as its first.
    reset();
    step(3);
    auto* ring2 = make("LongOutline", base)->addComponent<eng::PolygonCollider2D>();
    for (int i = 0; i < 100; ++i) {
        float a = float(i) * 6.2831853f / 100;
        ring2->points.push_back({0.1f * std::cos(a), 0.1f * std::sin(a)});
    }
    step(3);
    int beforeLong = probe->enters;
    ring2->points.back() = {3.05f, 0};
    step(3);
    EXPECT_GT(probe->enters, beforeLong) << "the last of 100 corners";
    eng::destroy(&ring2->sceneObject());
    step();

    // Switched off, a collider leaves; on again, it is there once more.
    reset();
    ring->radius = 3.f;
    step(3);
    int enters = probe->enters;
    ring->setEnabled(false);
    step(3);
    ring->setEnabled(true);
    step(3);
    EXPECT_EQ(probe->enters, enters + 1);
}

// An outline's corners are mapped all at once exactly as one point at a time
// would be (the same sums in the same order: a run plays the same either way),
// through turned, stretched and mirrored parents, and through a very deep chain.
TEST_F(Bodies2D, AnOutlineIsMappedExactlyAsItsPointsOneByOne) {
    struct Case {
        const char* what;
        int depth;
    };
    for (const Case& c : {Case{"four parents", 4}, Case{"forty parents", 40}}) {
        eng::SceneObject* at = nullptr;
        for (int i = 0; i < c.depth; ++i) {
            at = make("Link", at);
            at->transform.localPosition = {0.37f * float(i % 5) - 0.6f, 1.3f - 0.21f * float(i % 7), 0.1f};
            at->transform.localEulerAngles.z = 33.3f * float(i) - 71.f;
            at->transform.localScale = {i % 3 == 0 ? -1.25f : 0.9f, i % 2 ? 1.7f : 0.55f, 1};
        }
        auto* poly = at->addComponent<eng::PolygonCollider2D>();
        poly->offset = {0.013f, -0.41f};
        poly->points = {{-0.2f, -0.2f}, {0.3f, -0.1f}, {0.25f, 0.4f}, {-1e-3f, 7.5f}, {-0.3f, 0.1f}};
        const eng::Shape2D shape = poly->shape();
        ASSERT_EQ(shape.points.size(), poly->points.size()) << c.what;
        for (size_t i = 0; i < poly->points.size(); ++i) {
            const eng::Vec2 p = poly->points[i];
            const eng::Vec3 one = at->transform.transformPoint({poly->offset.x + p.x, poly->offset.y + p.y, 0});
            EXPECT_EQ(shape.points[i].x, one.x) << c.what << ", corner " << i;
            EXPECT_EQ(shape.points[i].y, one.y) << c.what << ", corner " << i;
        }
    }
}

// What moved while it could meet nothing (itself off, or the only trigger off)
// is seen where it stands once both are on again.
TEST_F(Bodies2D, WhatMovedWhileOffMeetsWhereItStands) {
    ContactCount* probe = target({3, 0}, 0.1f);
    auto* trigger = probe->sceneObject().getComponent<eng::CircleCollider2D>();
    eng::SceneObject* thing = make("Thing");
    auto* box = thing->addComponent<eng::BoxCollider2D>();
    struct Case {
        const char* what;
        eng::Collider* off;
    };
    const Case cases[] = {{"the box was off", box}, {"the only trigger was off", trigger}};
    for (const Case& c : cases) {
        thing->transform.localPosition = {-5, 0, 0};
        step(3);
        int enters = probe->enters;
        c.off->setEnabled(false);
        step(3);
        thing->transform.localPosition = {3, 0, 0};
        step(3);
        EXPECT_EQ(probe->enters, enters) << c.what;
        c.off->setEnabled(true);
        step(3);
        EXPECT_EQ(probe->enters, enters + 1) << c.what;
    }
}

// A collider made a trigger (or made plain again) while nothing else changes
// meets, or stops meeting, from the next step.
TEST_F(Bodies2D, ACollidersTurnIntoATriggerIsSeenAtTheNextStep) {
    ContactCount* probe = target({0, 0}, 0.5f);
    auto* own = probe->sceneObject().getComponent<eng::CircleCollider2D>();
    own->isTrigger = false;
    eng::SceneObject* thing = make("Thing");
    thing->addComponent<eng::BoxCollider2D>();
    step(3);
    EXPECT_EQ(probe->enters, 0) << "no trigger between them";
    own->isTrigger = true;
    step(3);
    EXPECT_EQ(probe->enters, 1) << "a trigger now";
    own->isTrigger = false;
    step(3);
    own->isTrigger = true;
    step(3);
    EXPECT_EQ(probe->enters, 2) << "left when plain again, met anew as a trigger";
}

// Pairs far apart in the order they were made and touching edge to edge meet.
TEST_F(Bodies2D, TouchingCollidersMeetWhateverTheirOrderAmongMany) {
    ContactCount* probe = target({0.5f, 0}, 0.5f);  // x 0 to 1
    for (int i = 0; i < 40; ++i) {
        eng::SceneObject* filler = make("Filler");
        filler->transform.localPosition = {-20.f + float(i) * 0.1f, 5, 0};
        filler->addComponent<eng::BoxCollider2D>();
    }
    eng::SceneObject* edge = make("Edge");
    edge->transform.localPosition = {1.5f, 0, 0};  // x 1 to 2: touches the probe at x = 1
    edge->addComponent<eng::BoxCollider2D>();
    step(3);
    EXPECT_EQ(probe->enters, 1);
}
