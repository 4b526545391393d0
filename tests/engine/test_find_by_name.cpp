// Finding objects by name: the world answers from its name index, and the
// answer is the one a depth-first walk of the objects gives (roots in order,
// each object before its children, children in order) — through renames,
// re-parenting, activation, destroys, copies and scene loads.
#include "EngineTest.h"

#include "core/World.h"
#include "scene/SceneLoader.h"

namespace enginetest {
namespace {

using eng::SceneObject;

// The first object of that name a walk of the whole world meets.
SceneObject* walked(eng::World& w, const std::string& name, bool includeInactive) {
    SceneObject* found = nullptr;
    for (auto& r : w.roots())
        r->forEach(
            [&](SceneObject& g) {
                // The walk goes on after a match, so the test on found keeps the first one.
                // Objects waiting to be destroyed are passed over, as the world's own lookup does.
                if (!found && !g.destroyPending() && g.name() == name) found = &g;
            },
            includeInactive);
    return found;
}

// Compares the world's lookup with the plain walk above, so a test can change the object tree and
// then check many names at once without listing each answer.
class FindByName : public EngineTest {
protected:
    // Every name in the world finds what the walk finds, active only and all.
    void expectFindsAsTheWalk(const char* when) {
        std::vector<std::string> names;
        world().forEachObject([&](SceneObject& g) { names.push_back(g.name()); });
        // A name that no object carries, so the comparison also covers a lookup that finds
        // nothing.
        names.push_back("Nobody");
        for (const std::string& n : names)
            for (bool all : {false, true})
                EXPECT_EQ(world().find(n, all), walked(world(), n, all)) << when << ": \"" << n << "\", inactive " << all;
    }
};

TEST_F(FindByName, SharedNamesFindTheFirstInWalkOrder) {
    // Made in an order unlike the walk's: the later root's name is made first.
    SceneObject* a = make("A");
    // This Twin is made before the deeper one, yet the walk meets the deeper one first, because
    // root A with all its descendants comes before root b.
    SceneObject* b = make("Twin");
    SceneObject* deep = make("Twin", make("Mid", a));
    SceneObject* p = make("P");
    SceneObject* first = make("Kid", p);
    SceneObject* second = make("Kid", p);
    SceneObject* lone = make("Lone", b);
    // The changes build on each other: each case starts from the tree the previous one left, so
    // reordering or removing a case alters the expected results after it.
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* name;
        SceneObject* expected;
    };
    // Detaching first and attaching it again puts it behind second. Later, b moves under A but
    // behind Mid, so deep still wins, until deep becomes b's own child and is met after it.
    // Renaming lone then puts a Kid under A, ahead of those under P, and renaming A itself puts
    // one ahead of lone.
    const std::vector<Case> cases = {
        {"a deeper object under an earlier root", [] {}, "Twin", deep},
        {"the first sibling", [] {}, "Kid", first},
        {"the first one inactive", [&] { first->setActive(false); }, "Kid", second},
        {"active again", [&] { first->setActive(true); }, "Kid", first},
        {"its parent inactive", [&] { deep->parent()->setActive(false); }, "Twin", b},
        {"the parent active again", [&] { deep->parent()->setActive(true); }, "Twin", deep},
        {"moved to the end of its parent", [&] { first->setParent(nullptr); first->setParent(p); }, "Kid", second},
        {"moved under an earlier root", [&] { b->setParent(a); }, "Twin", deep},
        {"moved under its namesake", [&] { deep->setParent(b); }, "Twin", b},
        {"renamed to the name of later objects", [&] { lone->setName("Kid"); }, "Kid", lone},
        {"a root made before the others by name", [&] { a->setName("Kid"); }, "Kid", a},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(world().find(c.name), c.expected) << c.what;
        expectFindsAsTheWalk(c.what);
    }
}

TEST_F(FindByName, ARenameIsFoundUnderTheNewNameOnly) {
    SceneObject* other = make("Other");
    SceneObject* g = make("Old");
    g->setName("New");
    EXPECT_EQ(world().find("Old"), nullptr);
    EXPECT_EQ(world().find("New"), g);
    EXPECT_EQ(world().findNamed("New"), g);
    // Now two objects share a name, and the one made first as a root answers until it is
    // destroyed.
    g->setName("Other");
    EXPECT_EQ(world().find("Other"), other) << "the first Other comes before";
    EXPECT_EQ(world().find("New"), nullptr);
    // Takes effect at once, so the next lookup needs no step() in between, unlike eng::destroy.
    world().destroyNow(other);
    EXPECT_EQ(world().find("Other"), g);
}

TEST_F(FindByName, DestroyedAndUnloadedObjectsAreNotFound) {
    load("names");
    SceneObject* shelf = world().find("Shelf");
    ASSERT_NE(shelf, nullptr);
    SceneObject* jar = shelf->child(0);
    EXPECT_EQ(world().find("Jar"), jar);
    expectFindsAsTheWalk("loaded");
    // Only marks the jar, which keeps its place as child 0 until the frame ends, so the next match
    // is child 1. After step() the jar is gone and that same object has moved up to child 0.
    eng::destroy(jar);
    EXPECT_EQ(world().find("Jar"), shelf->child(1)) << "a pending destroy is passed over";
    step();
    EXPECT_EQ(world().find("Jar"), shelf->child(0)) << "the renamed template copy";
    expectFindsAsTheWalk("after a destroy");
    eng::destroy(shelf->child(0), 0.5f);
    // At 1/60 s a frame, 40 frames are about 0.67 s, enough to pass the 0.5 s delay and the end of
    // the frame in which it runs out.
    step(40);
    EXPECT_EQ(world().find("Jar"), nullptr);
    EXPECT_NE(world().find("Jar", true), nullptr) << "the inactive root";
    expectFindsAsTheWalk("after a timed destroy");
    SceneObject* kept = make("Keeper");
    kept->keepAcrossLoads();
    load("kept");
    // Inactive objects are included here, so an empty answer means the old scene's objects are
    // gone and not merely switched off.
    EXPECT_EQ(world().find("Shelf", true), nullptr);
    EXPECT_EQ(world().find("Jar", true), nullptr);
    EXPECT_EQ(world().find("Keeper"), kept) << "kept across the load, before the new scene's Keeper";
    expectFindsAsTheWalk("after a load");
}

TEST_F(FindByName, CopiesAreFoundByTheirNames) {
    load("copy");
    SceneObject* root = world().find("Root");
    SceneObject* copy = eng::copyObject(world(), *root, nullptr);
    EXPECT_EQ(world().find("Root"), root) << "the original comes first";
    EXPECT_EQ(world().find("Child"), root->child(0));
    // With the original renamed, the copy is the only "Root" left, which shows that it was entered
    // under its own name.
    root->setName("Gone");
    EXPECT_EQ(world().find("Root"), copy);
    auto tmpl = engine().assets().objectTemplate("pair");
    // The pair is placed under the copy, so destroying the copy below has to remove the pair's
    // names from the lookup as well.
    SceneObject* pair = engine().scenes().loader().copy(*tmpl, {0, 0, 0}, copy);
    EXPECT_EQ(world().find("Pair"), pair);
    expectFindsAsTheWalk("after copies");
    world().destroyNow(copy);
    EXPECT_EQ(world().find("Pair"), nullptr);
    EXPECT_EQ(world().find("Root"), nullptr);
    expectFindsAsTheWalk("after the copy went");
}

}  // namespace
}  // namespace enginetest
