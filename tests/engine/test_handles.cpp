// Handles and deferred destroy: a destroyed object's handle reads empty, a
// reused slot does not bring an old handle back, and a destroy waits for the
// end of the frame while the destroyed subtree gets no more calls.
#include "EngineTest.h"

#include "core/World.h"

namespace enginetest {
namespace {

using eng::SceneObject;
using eng::Handle;

class Handles : public EngineTest {};

TEST_F(Handles, DestroyedObjectAndItsComponentsReadEmptyAfterTheFrame) {
    SceneObject* go = make("Doomed");
    SceneObject* child = make("Kid", go);
    Probe* p = probe(child, "Kid");
    Handle<SceneObject> hGo(go), hChild(child);
    Handle<Probe> hProbe(p);
    eng::destroy(go);
    // Deferred: until the end of the frame the objects are still there, marked.
    ASSERT_TRUE(hGo);
    EXPECT_TRUE(hGo->destroyPending());
    EXPECT_TRUE(hProbe->destroyPending());
    EXPECT_EQ(world().find("Kid"), nullptr) << "a pending destroy is no longer found by name";
    step();
    EXPECT_FALSE(hGo);
    EXPECT_FALSE(hChild);
    EXPECT_FALSE(hProbe);
    EXPECT_EQ(hProbe.get(), nullptr);
}

TEST_F(Handles, AReusedSlotDoesNotResurrectAnOldHandle) {
    SceneObject* old = make("Old");
    Handle<SceneObject> stale(old);
    eng::Id oldId = old->id();
    eng::destroy(old);
    step();
    // Slots are reused: make objects until one lands in the old slot.
    SceneObject* reuser = nullptr;
    for (int i = 0; i < 64 && !reuser; ++i) {
        SceneObject* g = make("New" + std::to_string(i));
        if (g->id().index == oldId.index) reuser = g;
    }
    ASSERT_NE(reuser, nullptr) << "the freed slot was never reused";
    EXPECT_NE(reuser->id().gen, oldId.gen);
    EXPECT_EQ(stale.get(), nullptr);
    EXPECT_FALSE(stale == Handle<SceneObject>(reuser));
    // A component handle of another type into a reused slot reads empty too.
    Handle<Probe> typed = Handle<Probe>::fromId(reuser->id());
    EXPECT_EQ(typed.get(), nullptr);
}

TEST_F(Handles, DestroyInAHandlerLetsTheHandlerFinishThenNothingMoreRuns) {
    SceneObject* parent = make("Parent");
    SceneObject* child = make("Child", parent);
    SceneObject* bystander = make("Bystander");
    Probe* p = probe(parent, "Parent");
    Probe* c = probe(child, "Child");
    probe(bystander, "Bystander");
    step();  // starts and a first round of updates
    p->destroyInUpdate = true;
    c->invoke("ping", 0);  // due in this frame's timer pass, after the updates
    journal().clear();
    step();
    std::vector<std::string> expected = {
        "Parent:update", "Parent:onDisable", "Child:onDisable", "Parent:after destroy",
        // The child comes after its parent in update order: it is skipped, and so is its delayed call.
        "Bystander:update",
        // End of frame: the parent and its subtree go.
        "Parent:onDestroy", "Child:onDestroy"};
    EXPECT_EQ(journal(), expected);
    journal().clear();
    step(3);
    EXPECT_EQ(noted("update"), (std::vector<std::string>{"Bystander", "Bystander", "Bystander"}));
}

TEST_F(Handles, DestroyingAComponentLeavesItsObjectAndSiblings) {
    SceneObject* go = make("Host");
    Probe* gone = probe(go, "Gone");
    Probe* stays = probe(go, "Stays");
    step();
    Handle<Probe> hGone(gone);
    eng::destroy(gone);
    EXPECT_EQ(go->getComponent<Probe>(), stays) << "a pending component is not found any more";
    journal().clear();
    step();
    EXPECT_FALSE(hGone);
    EXPECT_EQ(go->components().size(), 1u);
    EXPECT_EQ(noted("update"), std::vector<std::string>{"Stays"});
    EXPECT_EQ(noted("onDestroy"), std::vector<std::string>{"Gone"});
}

}  // namespace
}  // namespace enginetest
