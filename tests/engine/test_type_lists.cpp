// The world's lists of live components by type: after any run of comings and
// goings (whole objects, single components, a scene unload, more changes than
// the lists keep track of between two asks) each list holds what a walk of all
// components finds, in creation order.
#include "EngineTest.h"

#include <map>

#include "core/Random.h"
#include "core/World.h"
#include "physics/Physics.h"
#include "render/Camera.h"

namespace enginetest {
namespace {

// What a list of T should hold: every live T or subclass, in creation order.
template <class T>
std::vector<T*> walked(eng::World& w) {
    std::vector<T*> out;
    for (eng::Component* c : w.components())
        if (c && !c->destroyPending())
            if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

class TypeLists : public EngineTest {
protected:
    void expectListsAsTheWalk(const std::string& when) {
        EXPECT_EQ(world().all<eng::Collider>(), walked<eng::Collider>(world())) << when;
        EXPECT_EQ(world().all<eng::Collider2D>(), walked<eng::Collider2D>(world())) << when;
        EXPECT_EQ(world().all<Probe>(), walked<Probe>(world())) << when;
    }
    // Adds something: a collider of one kind or another, or a probe, on a new
    // object or on one already there.
    void addOne(eng::Random& rnd) {
        eng::SceneObject* at = nullptr;
        if (!objects.empty() && rnd.range(0, 2) == 0) at = objects[size_t(rnd.range(0, int(objects.size())))].get();
        if (!at) {
            eng::SceneObject* parent = objects.empty() || rnd.range(0, 2) ? nullptr : objects.back().get();
            at = make("Thing", parent);
            objects.emplace_back(at);
        }
        switch (rnd.range(0, 4)) {
            case 0: at->addComponent<eng::BoxCollider>(); break;
            case 1: at->addComponent<eng::CircleCollider2D>(); break;
            case 2: at->addComponent<eng::PolygonCollider2D>(); break;
            default: probe(at, "p", false); break;
        }
    }
    void removeOne(eng::Random& rnd) {
        std::erase_if(objects, [](auto& h) { return !h; });
        if (objects.empty()) return;
        eng::SceneObject* g = objects[size_t(rnd.range(0, int(objects.size())))].get();
        if (!g->components().empty() && rnd.range(0, 2))
            eng::destroy(g->components()[size_t(rnd.range(0, int(g->components().size())))].get());
        else
            eng::destroy(g);
    }
    std::vector<eng::Handle<eng::SceneObject>> objects;
};

TEST_F(TypeLists, HoldWhatAWalkFindsThroughComingsAndGoings) {
    eng::Random rnd(7);
    expectListsAsTheWalk("empty");
    for (int round = 0; round < 60; ++round) {
        // Some rounds ask between changes, some make many changes first
        // (more than the lists keep track of, now and then).
        const int changes = round % 10 == 9 ? 1500 : rnd.range(1, 12);
        for (int i = 0; i < changes; ++i) {
            if (rnd.range(0, 3)) addOne(rnd);
            else removeOne(rnd);
            if (round % 3 == 0) expectListsAsTheWalk("round " + std::to_string(round) + ", change " + std::to_string(i));
        }
        expectListsAsTheWalk("round " + std::to_string(round) + ", before the frame ends");
        step();  // destroys carried out: their memory may serve the next components
        expectListsAsTheWalk("round " + std::to_string(round) + ", after the frame");
        if (::testing::Test::HasFailure()) return;
    }
    world().unloadScene();
    expectListsAsTheWalk("after an unload");
    EXPECT_TRUE(world().all<eng::Collider>().empty());
}

// A kept lookup of one object's component answers as a fresh getComponent()
// through the same comings and goings (the memory of a destroyed object or
// component may serve the next one).
TEST_F(TypeLists, AKeptLookupAnswersAsAFreshOne) {
    eng::Random rnd(11);
    std::map<uint64_t, eng::KeptComponent<eng::Collider2D>> kept;
    auto expectAsFresh = [&](const std::string& when) {
        for (auto& h : objects)
            if (eng::SceneObject* g = h.get()) {
                ASSERT_EQ(kept[h.id().key()].of(g), g->getComponent<eng::Collider2D>()) << when;
            }
    };
    for (int round = 0; round < 60; ++round) {
        for (int i = 0, changes = rnd.range(1, 12); i < changes; ++i) {
            if (rnd.range(0, 3)) addOne(rnd);
            else removeOne(rnd);
            expectAsFresh("round " + std::to_string(round) + ", change " + std::to_string(i));
        }
        step();
        expectAsFresh("round " + std::to_string(round) + ", after the frame");
    }
}

// The main camera, asked many times a frame and kept, answers as a fresh walk
// through cameras coming and going, objects and cameras switched off and on,
// and a parent switched off over a tagged camera.
TEST_F(TypeLists, TheKeptMainCameraAnswersAsAFreshWalk) {
    auto fresh = [&]() -> eng::Camera* {
        eng::Camera* first = nullptr;
        for (eng::Camera* c : walked<eng::Camera>(world())) {
            if (!c->isActiveAndEnabled()) continue;
            if (c->sceneObject().tag == "MainCamera") return c;
            if (!first) first = c;
        }
        return first;
    };
    eng::Random rnd(5);
    std::vector<eng::Handle<eng::SceneObject>> holders;
    for (int change = 0; change < 400; ++change) {
        std::erase_if(holders, [](auto& h) { return !h || h->destroyPending(); });
        eng::SceneObject* some = holders.empty() ? nullptr : holders[size_t(rnd.range(0, int(holders.size())))].get();
        switch (some ? rnd.range(0, 5) : 0) {
            case 0: {  // a camera comes, tagged or not, now and then under another's object
                eng::SceneObject* g = make("Cam", some && rnd.range(0, 2) ? some : nullptr);
                if (rnd.range(0, 3) == 0) g->tag = "MainCamera";
                g->addComponent<eng::Camera>();
                holders.emplace_back(g);
                break;
            }
            case 1: some->setActive(!some->activeSelf()); break;
            case 2: {
                auto* cam = some->getComponent<eng::Camera>();
                if (cam) cam->setEnabled(!cam->enabled());
                break;
            }
            case 3: eng::destroy(some); break;
            default: step(); break;
        }
        ASSERT_EQ(eng::Camera::mainOf(world()), fresh()) << "change " << change;
    }
}

}  // namespace
}  // namespace enginetest
