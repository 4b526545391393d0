// Copies of subtrees, live (copyObject) and from templates (copy):
// references inside the copy point at the copies, references outside are
// kept, button click bindings included; the copies wake once all is set.
#include "EngineTest.h"

#include "core/World.h"
#include "scene/SceneLoader.h"
#include "scene/SceneManager.h"
#include "ui/Ui.h"

namespace enginetest {
namespace {

using eng::SceneObject;

// Checks where references lead after a subtree is copied, from live objects or from a template.
// Each test makes its copies, compares handles and button targets with the expected objects, and
// in two tests clicks a copied button to see which probe notes the ping. Since copies start with
// the same labels as their source, those tests relabel the copies and clear the shared journal
// before clicking.
class Copies : public EngineTest {};

TEST_F(Copies, LiveCopyRemapsInsideReferencesAndKeepsOutsideOnes) {
    load("copy");
    step();
    SceneObject* outside = world().findByPath("Outside");
    SceneObject* root = world().findByPath("Root");
    SceneObject* child = world().findByPath("Root/Child");
    // Drops what the originals noted while loading and stepping, so the "awake" entries checked
    // below come from the copies alone.
    journal().clear();
    SceneObject* copy = eng::copyObject(world(), *root, nullptr);
    ASSERT_NE(copy, root);
    // Searches from the copy, because a world lookup by name could return the original's child.
    SceneObject* copyChild = copy->find("Child");
    ASSERT_NE(copyChild, nullptr);
    auto* cp = copy->getComponent<Probe>();
    auto* ccp = copyChild->getComponent<Probe>();

    EXPECT_EQ(cp->peer.get(), ccp) << "root -> child points at the copied child";
    EXPECT_EQ(ccp->peer.get(), cp) << "child -> root points at the copied root";
    EXPECT_EQ(ccp->other.get(), copy);
    EXPECT_EQ(cp->other.get(), outside) << "a reference outside the subtree is kept";
    EXPECT_EQ(root->getComponent<Probe>()->peer.get(), child->getComponent<Probe>()) << "the source is untouched";
    EXPECT_EQ(cp->peerLabelAtAwake, "Child") << "copies wake after every field is copied";
    EXPECT_EQ(noted("awake"), (std::vector<std::string>{"Root", "Child"}));

    auto* button = copyChild->getComponent<eng::Button>();
    ASSERT_EQ(button->onClick.size(), 2u);
    EXPECT_EQ(button->onClick[0].target.get(), copy);
    EXPECT_EQ(button->onClick[1].target.get(), outside);
    // The original root is still labelled "Root", so a binding that wrongly kept its old target
    // would note "Root:ping" instead of "RootCopy:ping".
    cp->label = "RootCopy";
    journal().clear();
    button->click();
    EXPECT_EQ(journal(), (std::vector<std::string>{"RootCopy:ping", "Outside:ping"}));
}

TEST_F(Copies, CopyOfAChildSubtreeKeepsItsParentReferenceOutside) {
    load("copy");
    SceneObject* root = world().findByPath("Root");
    SceneObject* child = world().findByPath("Root/Child");
    // Root becomes the copy's parent but is not part of the copied subtree, so references to it
    // stay as they are. In the test above the same references were redirected, because Root was
    // copied too.
    SceneObject* copy = eng::copyObject(world(), *child, root);
    EXPECT_EQ(copy->parent(), root);
    auto* p = copy->getComponent<Probe>();
    EXPECT_EQ(p->peer.get(), root->getComponent<Probe>());
    EXPECT_EQ(p->other.get(), root);
    EXPECT_EQ(copy->getComponent<eng::Button>()->onClick[0].target.get(), root);
}

TEST_F(Copies, EachTemplateCopyRefersToItsOwnParts) {
    auto tmpl = engine().assets().objectTemplate("pair");
    auto& loader = engine().scenes().loader();
    // Both copies come from the same template object, so any part shared between them would show
    // up in the handle checks of the loop.
    SceneObject* first = loader.copy(*tmpl, {1, 2, 0});
    SceneObject* second = loader.copy(*tmpl, {-3, 0, 0});
    EXPECT_FLOAT_EQ(first->transform.position().x, 1);
    EXPECT_FLOAT_EQ(second->transform.position().x, -3);
    for (SceneObject* g : {first, second}) {
        SceneObject* kid = g->find("Child");
        ASSERT_NE(kid, nullptr);
        auto* p = g->getComponent<Probe>();
        auto* k = kid->getComponent<Probe>();
        EXPECT_EQ(p->peer.get(), k);
        EXPECT_EQ(p->other.get(), g) << "\"\" is the template's root";
        EXPECT_EQ(k->peer.get(), p);
        EXPECT_EQ(k->other.get(), kid);
        EXPECT_EQ(kid->getComponent<eng::Button>()->onClick[0].target.get(), g);
        EXPECT_EQ(p->peerLabelAtAwake, "PairChild");
    }
    // Distinct labels are set only after both copies exist. A click on the second copy's button
    // must then note "Second:ping" alone; "First:ping" would mean its binding led into the other
    // copy.
    first->getComponent<Probe>()->label = "First";
    second->getComponent<Probe>()->label = "Second";
    journal().clear();
    second->find("Child")->getComponent<eng::Button>()->click();
    EXPECT_EQ(journal(), std::vector<std::string>{"Second:ping"});
}

}  // namespace
}  // namespace enginetest
