// Copying a template (a prefab's data) as a new root: every reference inside
// the template points at the new copy's own objects and components, each copy
// gets its own, and the copy wakes where it was placed.
#include <gtest/gtest.h>

#include "SceneTest.h"
#include "physics/Physics.h"
#include "scene/SceneLoader.h"

namespace {

// Makes two copies of one small object tree and checks the handles that RefHolder receives through
// its reflected fields. SetUp registers the type and parses the tree, so a test only has to call
// the loader. Each test then compares the handles with what a path lookup inside the same copy
// finds, or the position noted in awake with the one the copy ends up with.
struct RefHolder : eng::Component {
    eng::Handle<eng::GameObject> face;
    std::vector<eng::Handle<eng::BoxCollider2D>> targets;
    eng::Handle<RefHolder> self;
    eng::Vec3 wokeAt;
    // Noted here because a copy moved into place after waking would still show the right final
    // position.
    void awake() override { wokeAt = transform().position(); }
    static void reflect(eng::TypeBuilder<RefHolder>& t) {
        t.field("face", &RefHolder::face).field("targets", &RefHolder::targets).field("self", &RefHolder::self);
    }
};

class InstantiateTemplate : public pizza::test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Static, since SetUp runs before each test while the type needs adding just once per
        // process.
        static bool registered = false;
        if (!registered) eng::TypeRegistry::get().add<RefHolder>("RefHolder");
        registered = true;
        prefab.name = "test/Walker";
        prefab.file = "prefabs/test/Walker.json";
        // RefHolder sits on the root and names objects listed after it, so its references can
        // resolve only once those children exist. The targets name objects, but the handles hold
        // their BoxCollider2D components.
        prefab.data = eng::Json::parse(R"({
            "name": "Walker", "position": [-9.5, 0.25, 0],
            "components": [{"type": "RefHolder", "face": "Face", "self": "",
                            "targets": ["Bubble/Tap0", "Bubble/Tap1"]}],
            "children": [
              {"name": "Face"},
              {"name": "Bubble", "children": [
                {"name": "Tap0", "components": [{"type": "BoxCollider2D"}]},
                {"name": "Tap1", "components": [{"type": "BoxCollider2D"}]}]}]})");
    }
    eng::Prefab prefab;
};

TEST_F(InstantiateTemplate, ReferencesPointIntoEachCopy) {
    eng::GameObject* a = engine().scenes().loader().instantiateInPlace(prefab);
    eng::GameObject* b = engine().scenes().loader().instantiate(prefab, {2, -1, 0});
    for (eng::GameObject* copy : {a, b}) {
        auto* h = copy->getComponent<RefHolder>();
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->face.get(), copy->find("Face"));
        EXPECT_EQ(h->self.get(), h);
        ASSERT_EQ(h->targets.size(), 2u);
        EXPECT_EQ(h->targets[0].get(), copy->find("Bubble/Tap0")->getComponent<eng::BoxCollider2D>());
        EXPECT_EQ(h->targets[1].get(), copy->find("Bubble/Tap1")->getComponent<eng::BoxCollider2D>());
    }
    // The loop would also pass if both calls returned the same object; this rules that out.
    EXPECT_NE(a->getComponent<RefHolder>()->face.get(), b->getComponent<RefHolder>()->face.get());
}

TEST_F(InstantiateTemplate, InPlaceKeepsTheTemplatesPositionAndTheOtherWakesAtItsOwn) {
    eng::GameObject* a = engine().scenes().loader().instantiateInPlace(prefab);
    eng::GameObject* b = engine().scenes().loader().instantiate(prefab, {2, -1, 0});
    EXPECT_EQ(a->transform.position(), (eng::Vec3{-9.5f, 0.25f, 0}));
    EXPECT_EQ(a->getComponent<RefHolder>()->wokeAt, (eng::Vec3{-9.5f, 0.25f, 0}));
    EXPECT_EQ(b->transform.position(), (eng::Vec3{2, -1, 0}));
    EXPECT_EQ(b->getComponent<RefHolder>()->wokeAt, (eng::Vec3{2, -1, 0}));
    EXPECT_EQ(a->parent(), nullptr);
}

// Destroying one copy leaves the other's references whole.
TEST_F(InstantiateTemplate, DestroyingOneCopyLeavesTheOther) {
    eng::GameObject* a = engine().scenes().loader().instantiateInPlace(prefab);
    eng::GameObject* b = engine().scenes().loader().instantiateInPlace(prefab);
    auto* hb = b->getComponent<RefHolder>();
    // A handle rather than a raw pointer, which would dangle once a is destroyed; b stays alive,
    // so hb can be raw.
    eng::Handle<RefHolder> ha(a->getComponent<RefHolder>());
    eng::destroy(a);
    step();
    EXPECT_FALSE(ha);
    EXPECT_EQ(hb->face.get(), b->find("Face"));
    EXPECT_NE(hb->targets[1].get(), nullptr);
}

}  // namespace
