// A tap on a button that moves under a still finger (one sliding in, or away)
// is still a tap on it; a finger that slides off before it lifts is not.
#include "FrameTest.h"

#include "render/DrawSystem.h"
#include "ui/UiLayout.h"
#include "ui/UiPointer.h"

namespace pizza::test {
namespace {

class TapTest : public FrameTest {
protected:
    eng::Vec2 playCentre() {
        eng::SceneObject* play = find("PlayButton");
        eng::UiRect r;
        if (!play || !engine().uiLayout().rectOf(*play, platform().width(), platform().height(), r)) {
            ADD_FAILURE() << "no PlayButton on the menu";
            return {};
        }
        return {r.box.x + r.box.w / 2, r.box.y + r.box.h / 2};
    }
};

TEST_F(TapTest, AButtonMovingUnderAStillFingerIsStillTapped) {
    struct Case {
        float buttonMoves;  // canvas pixels the button slides between press and release
        float fingerMoves;  // screen pixels the finger slides
        bool clicks;
    };
    for (Case c : {Case{0, 0, true}, Case{900, 0, true}, Case{900, 10, true}, Case{0, 300, false}}) {
        SCOPED_TRACE(std::to_string(c.buttonMoves) + " / " + std::to_string(c.fingerMoves));
        startAsReturningPlayer();
        openMenu();
        eng::SceneObject* play = find("PlayButton");
        ASSERT_NE(play, nullptr);
        eng::Vec2 at = playCentre();
        press(at);
        play->transform.localPosition.x += c.buttonMoves;
        moveTo({at.x + c.fingerMoves, at.y});
        release({at.x + c.fingerMoves, at.y});
        run(1.3f);
        EXPECT_EQ(currentScene() == "LoadingScene", c.clicks);
    }
}

// Two fingers on the menu: a thumb resting where there is no button does not
// keep another finger from tapping Play; a press on Play is the finger's that
// began it, so Play is tapped only if that finger lifts on it.
TEST_F(TapTest, APressIsTheFingersThatBeganIt) {
    using K = eng::InputEvent::Kind;
    struct Step {
        K kind;
        bool onPlay;
        int64_t finger;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;  // a frame each
        bool clicks;
    } cases[] = {
        {"a thumb resting beside the buttons, a tap on Play by another finger",
         {{K::PointerDown, false, 0}, {K::PointerDown, true, 1}, {K::PointerUp, true, 1}},
         true},
        {"a finger on Play, another tapping beside it, then Play lifted",
         {{K::PointerDown, true, 0}, {K::PointerDown, false, 1}, {K::PointerUp, false, 1}, {K::PointerUp, true, 0}},
         true},
        {"a finger on Play slides off; another finger's tap on Play meanwhile is not a press",
         {{K::PointerDown, true, 0}, {K::PointerDown, true, 1}, {K::PointerUp, true, 1}, {K::PointerMove, false, 0},
          {K::PointerUp, false, 0}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAsReturningPlayer();
        openMenu();
        const eng::Vec2 onPlay = playCentre();
        const eng::Vec2 beside{float(platform().width()) * 0.5f, float(platform().height()) * 0.12f};
        ASSERT_EQ(eng::buttonOf(engine().uiLayout().hit(beside, platform().width(), platform().height())), nullptr);
        for (const Step& s : c.steps) {
            platform().push({s.kind, s.onPlay ? onPlay : beside, s.finger});
            step();
        }
        for (int64_t f : {0, 1}) platform().push({K::PointerUp, beside, f});
        run(1.3f);
        EXPECT_EQ(currentScene() == "LoadingScene", c.clicks);
    }
}

}  // namespace
}  // namespace pizza::test
