// Copying a template at the position written in the template itself: the copy
// stands and wakes there, and every reference inside it (lists of collider
// handles too) points at the copy's own parts.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "physics/Physics.h"
#include "scene/SceneLoader.h"

namespace {

struct RefHolder : eng::Component {
    eng::Handle<eng::SceneObject> face;
    std::vector<eng::Handle<eng::BoxCollider2D>> targets;
    eng::Vec3 wokeAt;
    void awake() override { wokeAt = transform().position(); }
    static void reflect(eng::TypeBuilder<RefHolder>& t) {
        t.field("face", &RefHolder::face).field("targets", &RefHolder::targets);
    }
};

class CopyTemplate : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (!eng::TypeRegistry::get().find("RefHolder")) eng::TypeRegistry::get().add<RefHolder>("RefHolder");
        tmpl.name = "test/Walker";
        tmpl.file = "templates/test/Walker.json";
        tmpl.data = eng::Json::parse(R"({
            "name": "Walker", "position": [-9.5, 0.25, 0],
            "components": [{"type": "RefHolder", "face": "Face", "targets": ["Bubble/Tap0", "Bubble/Tap1"]}],
            "children": [
              {"name": "Face"},
              {"name": "Bubble", "position": [1.85, 1.75, 0], "children": [
                {"name": "Tap0", "components": [{"type": "BoxCollider2D"}]},
                {"name": "Tap1", "components": [{"type": "BoxCollider2D"}]}]}]})");
    }
    eng::Template tmpl;
};

TEST_F(CopyTemplate, InPlaceCopyStandsAndWakesAtTheTemplatesPosition) {
    eng::SceneObject* a = engine().scenes().loader().copyInPlace(tmpl);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(a->transform.position(), (eng::Vec3{-9.5f, 0.25f, 0}));
    EXPECT_EQ(a->getComponent<RefHolder>()->wokeAt, (eng::Vec3{-9.5f, 0.25f, 0}));
    EXPECT_EQ(a->find("Bubble")->transform.position(), (eng::Vec3{-9.5f + 1.85f, 2, 0}));
    // The placed kind still wakes where it is put, not at the template's position.
    eng::SceneObject* b = engine().scenes().loader().copy(tmpl, {2, -1, 0});
    EXPECT_EQ(b->getComponent<RefHolder>()->wokeAt, (eng::Vec3{2, -1, 0}));
}

TEST_F(CopyTemplate, ListsOfComponentReferencesPointIntoEachCopy) {
    eng::SceneObject* a = engine().scenes().loader().copyInPlace(tmpl);
    eng::SceneObject* b = engine().scenes().loader().copyInPlace(tmpl);
    for (eng::SceneObject* copy : {a, b}) {
        auto* h = copy->getComponent<RefHolder>();
        EXPECT_EQ(h->face.get(), copy->find("Face"));
        ASSERT_EQ(h->targets.size(), 2u);
        EXPECT_EQ(h->targets[0].get(), copy->find("Bubble/Tap0")->getComponent<eng::BoxCollider2D>());
        EXPECT_EQ(h->targets[1].get(), copy->find("Bubble/Tap1")->getComponent<eng::BoxCollider2D>());
    }
    // Turning off one copy's target leaves the other's alone.
    a->getComponent<RefHolder>()->targets[0]->setEnabled(false);
    EXPECT_TRUE(b->getComponent<RefHolder>()->targets[0]->enabled());
}

}  // namespace

// What copies of a template will draw, read from its file for the art made
// ahead: the scales written down the tree multiply, a picture on a UI element
// is marked so, and a name that is no picture is left out instead of stopping.
using TemplatePictures = enginetest::EngineTest;

TEST_F(TemplatePictures, ScalesMultiplyDownTheTreeAndUnknownNamesAreLeftOut) {
    eng::Template t;
    t.name = "test/Sign";
    t.file = "templates/test/Sign.json";
    t.data = eng::Json::parse(R"({
        "name": "Sign", "scale": 2,
        "components": [{"type": "SpriteRenderer", "sprite": "picture"}],
        "children": [
          {"name": "Board", "scale": [1.5, 0.5], "components": [{"type": "SpriteRenderer", "sprite": "no_such_picture"}],
           "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "picture"}]}]}]})");
    const std::vector<eng::TemplatePicture> got = eng::picturesOf(t, engine().assets());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].sprite->name, "picture");
    EXPECT_EQ(got[0].scale, (eng::Vec3{2, 2, 1}));
    EXPECT_FALSE(got[0].ui);
    EXPECT_EQ(got[1].scale, (eng::Vec3{3, 1, 1}));
    EXPECT_TRUE(got[1].ui);
}
