// Click bindings that hand a whole number to the bound method ("arg"), as a
// row of buttons bound to one method with 0, 1, 2 needs.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "core/Errors.h"
#include "ui/Ui.h"

namespace {

// Checks how a click binding read from JSON carries its optional whole number to the method it
// calls. bind() hands a JSON list to the loader of the button's reflected onClick field, with a
// context that resolves any path to one target object. click() then runs the bindings in list
// order, and the target component records what arrived. The same field's dump turns bindings back
// into JSON, while a binding that does not fit its method throws an AssetError during the load.
struct ArgTarget : eng::Component {
    std::vector<int> got;
    void pick(int v) { got.push_back(v); }
    void plain() { got.push_back(-1); }
    static void reflect(eng::TypeBuilder<ArgTarget>& t) { t.method("pick", &ArgTarget::pick).method("plain", &ArgTarget::plain); }
};

// Resolves every path to one object, the way a scene file's paths would.
struct OneObject : eng::LoadContext {
    eng::SceneObject* go;
    explicit OneObject(eng::SceneObject* g) : go(g) {}
    // The path is ignored, so the "T" in the test JSON need not match the target's real name.
    eng::SceneObject* resolveObject(const std::string&) override { return go; }
    std::string file() const override { return "test.json"; }
    std::string place() const override { return "Button.onClick"; }
};

class ClickArgument : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Each test gets a new fixture object but shares the process-wide registry, so the flag is
        // static and the type is added once.
        static bool registered = false;
        if (!registered) eng::TypeRegistry::get().add<ArgTarget>("ArgTarget");
        registered = true;
        target = world().createObject("ArgTargetObject");
        comp = target->addComponent<ArgTarget>();
        buttonObj = world().createObject("ArgButton");
        button = buttonObj->addComponent<eng::Button>();
    }
    void bind(const eng::Json& j) {
        OneObject ctx(target);
        eng::TypeRegistry::get().of<eng::Button>().field("onClick")->load(*button, j, ctx);
    }
    eng::SceneObject* target = nullptr;
    eng::SceneObject* buttonObj = nullptr;
    ArgTarget* comp = nullptr;
    eng::Button* button = nullptr;
};

TEST_F(ClickArgument, EachBindingHandsItsOwnNumber) {
    // The last binding passes 0 to show that an explicit zero is handed over like any other
    // number; the -1 between comes from plain(), which receives none.
    bind(eng::Json::parse(R"([{"target": "T", "call": "ArgTarget.pick", "arg": 2},
                              {"target": "T", "call": "ArgTarget.plain"},
                              {"target": "T", "call": "ArgTarget.pick", "arg": 0}])"));
    button->click();
    EXPECT_EQ(comp->got, (std::vector<int>{2, -1, 0}));
}

TEST_F(ClickArgument, DumpKeepsTheNumber) {
    bind(eng::Json::parse(R"([{"target": "T", "call": "ArgTarget.pick", "arg": 7}])"));
    eng::Json d = eng::TypeRegistry::get().of<eng::Button>().field("onClick")->dump(*button);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0]["arg"], 7);
    eng::Json plain = eng::Json::parse(R"([{"target": "T", "call": "ArgTarget.plain"}])");
    // The second load replaces the first list, so entry 0 of the next dump is the plain binding
    // and not the one with 7.
    bind(plain);
    EXPECT_FALSE(eng::TypeRegistry::get().of<eng::Button>().field("onClick")->dump(*button)[0].contains("arg"));
}

// A binding that does not fit its method is a data error naming the problem.
TEST_F(ClickArgument, MismatchedBindingsAreDataErrors) {
    struct Case {
        const char* json;
        const char* says;
    } cases[] = {
        {R"([{"target": "T", "call": "ArgTarget.pick"}])", "needs \"arg\""},
        {R"([{"target": "T", "call": "ArgTarget.plain", "arg": 1}])", "takes no \"arg\""},
        {R"([{"target": "T", "call": "ArgTarget.pick", "arg": 1.5}])", "whole number"},
        {R"([{"target": "T", "call": "ArgTarget.pick", "arg": "1"}])", "whole number"},
    };
    for (const Case& c : cases) {
        try {
            bind(eng::Json::parse(c.json));
            // Reached only when bind() threw nothing. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const eng::AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST_F(ClickArgument, ANumberMethodCalledByNameIsAProgrammerError) {
    const eng::MethodInfo* m = eng::TypeRegistry::get().of<ArgTarget>().method("pick");
    // The death test runs the call in a child process, so the abort does not end the test run.
    // Calling without a number here ends the program, unlike a bad binding in data, which throws.
    EXPECT_DEATH(m->call(*comp), "takes a whole number");
}

}  // namespace
