// A tap on a button that moves under a still finger (one sliding in, or away)
// is still a tap on it; a finger that slides off before it lifts is not.
#include "FrameTest.h"

#include "render/DrawSystem.h"

namespace pizza::test {
namespace {

class TapTest : public FrameTest {};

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
        eng::UiRect r;
        ASSERT_TRUE(engine().uiLayout().rectOf(*play, platform().width(), platform().height(), r));
        eng::Vec2 at{r.box.x + r.box.w / 2, r.box.y + r.box.h / 2};
        press(at);
        play->transform.localPosition.x += c.buttonMoves;
        moveTo({at.x + c.fingerMoves, at.y});
        release({at.x + c.fingerMoves, at.y});
        run(1.3f);
        EXPECT_EQ(currentScene() == "LoadingScene", c.clicks);
    }
}

}  // namespace
}  // namespace pizza::test
