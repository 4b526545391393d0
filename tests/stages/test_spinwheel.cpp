// The bonus wheel through its real scene: the turning wheel, the joystick and
// the cross-hair, the segment under the cross-hair, throws and hits, the end
// of the throwing, and the two ways out.
#include <algorithm>
#include <cmath>

#include "SceneTest.h"
#include "Shared.h"
#include "RunState.h"
#include "cashier/Cashier.h"
#include "frame/LoadingScene.h"
#include "play/AutoPlayer.h"
#include "physics/Physics.h"
#include "stages/SpinWheel.h"
#include "tween/Tween.h"
#include "ui/Ui.h"

namespace {

using eng::Vec3;
using pizza::SpinWheel;

constexpr Vec3 kCentre = SpinWheel::kAimCentre;
constexpr Vec3 kStick = SpinWheel::kJoystickCentre;

class SpinWheelTest : public pizza::test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        enterStage();
    }
    void enterStage() {
        load("7.Spinwheel");
        stage = first<SpinWheel>();
        ASSERT_NE(stage, nullptr);
        run(1.2f);  // the curtain opens
    }

    eng::SceneObject* wheel() const { return findAny("Wheel"); }
    eng::SceneObject* aim() const { return findAny("CrossArrow"); }
    Vec3 aimAt() const { return aim()->transform.position(); }
    Vec3 knobAt() const { return findAny("JoystickBase/Knob")->transform.position(); }
    eng::Button* throwButton() const { return get<eng::Button>("Canvas/ThrowBtn"); }
    int count(const std::string& clip) const {
        auto c = clipsPlayed();
        return int(std::count(c.begin(), c.end(), clip));
    }
    int hitEffects() const { return count("hit_1") + count("hit_2") + count("hit_3"); }
    int chancesShown() const {
        int n = 0;
        for (int i = 1; i <= 4; ++i) n += find("Chances/Chance" + std::to_string(i)) != nullptr;
        return n;
    }
    int scoreMarksShown() const {
        int n = 0;
        for (int i = 1; i <= 3; ++i) n += find("ScoreBoard/Score" + std::to_string(i)) != nullptr;
        return n;
    }

    // The wheel held still at `deg`, so a segment stays where a test puts the cross-hair.
    void holdWheel(float deg = 0) {
        eng::tweens().kill(*wheel());
        wheel()->transform.localEulerAngles = {0, 0, deg};
    }
    // A point of segment Pk at `r` from the hub, `deg` degrees into it, for the
    // wheel as it stands (each segment spans 45 degrees from its own x axis).
    Vec3 onSegment(int k, float r = 1.1f, float deg = 22.5f) const {
        float a = (findAny("Wheel/P" + std::to_string(k))->transform.eulerAngles().z + deg) * eng::kDegToRad;
        return kCentre + Vec3{r * std::cos(a), r * std::sin(a), 0};
    }
    // The cross-hair put somewhere (as if steered there), and the contacts settled.
    void aimAtPoint(Vec3 p) {
        aim()->transform.setPosition(p);
        run(0.1f);
    }
    void throwFork() {
        tapUi("Canvas/ThrowBtn");
        run(0.25f);
    }

    SpinWheel* stage = nullptr;
};

// ---------------------------------------------------------------- the wheel

TEST_F(SpinWheelTest, WheelTurnsSteadily) {
    float before = wheel()->transform.eulerAngles().z;
    run(1);
    EXPECT_NEAR(wheel()->transform.eulerAngles().z - before, 36, 0.7f);
    run(9);  // on through many half turns, never back
    EXPECT_NEAR(wheel()->transform.eulerAngles().z - before, 360, 0.7f);
    // The pizzas ride with their seats and stay upright.
    for (int k : {1, 3, 6}) {
        eng::SceneObject* pizza = findAny("Pizza" + std::to_string(k));
        Vec3 seat = findAny("Wheel/P" + std::to_string(k) + "/Seat")->transform.position();
        EXPECT_LT(eng::distance(pizza->transform.position(), seat), 0.02f) << k;
        EXPECT_EQ(pizza->transform.eulerAngles().z, 0) << k;
    }
}

// ---------------------------------------------------------------- the joystick

TEST_F(SpinWheelTest, PressOutsideTheKnobDoesNotSteer) {
    Vec3 start = aimAt();
    pressWorld(kStick + Vec3{0.55f, 0, 0});  // on the pad, beside the knob
    for (int i = 0; i < 30; ++i) moveWorld(kStick + Vec3{0.55f, 0.3f, 0});
    releaseWorld(kStick + Vec3{0.55f, 0.3f, 0});
    EXPECT_FALSE(stage->dragging());
    EXPECT_EQ(aimAt(), start);
    EXPECT_EQ(count("buttonClick"), 0);
}

// The cross-hair's speed is the finger's offset from the joystick centre; the
// knob follows within its reach and waits at its last place beyond it.
TEST_F(SpinWheelTest, SteeringFollowsTheFingerAnywhereWhileHeld) {
    Vec3 start = aimAt();
    pressWorld(kStick);
    EXPECT_TRUE(stage->dragging());
    EXPECT_EQ(count("buttonClick"), 1);
    for (int i = 0; i < 60; ++i) moveWorld(kStick + Vec3{0.3f, 0, 0});
    EXPECT_NEAR(knobAt().x, kStick.x + 0.3f, 0.01f);
    EXPECT_NEAR(aimAt().x - start.x, 0.3f, 0.02f) << "0.3 units a second for 1 s";
    EXPECT_NEAR(aimAt().y, start.y, 1e-4f);
    // Far out to the left, over the wheel: the knob stays, the cross-hair races.
    Vec3 knobBefore = knobAt(), before = aimAt();
    for (int i = 0; i < 15; ++i) moveWorld(kStick + Vec3{-3.0f, 0, 0});
    EXPECT_EQ(knobAt(), knobBefore);
    EXPECT_NEAR(before.x - aimAt().x, 3.0f * 0.25f, 0.02f);
    EXPECT_TRUE(stage->dragging()) << "steering goes on wherever the finger is";
    releaseWorld(kStick + Vec3{-3.0f, 0, 0});
    EXPECT_FALSE(stage->dragging());
    EXPECT_EQ(findAny("JoystickBase/Knob")->transform.localPosition, (Vec3{0, 0, 0}));
}

// Held hard in one direction the cross-hair stops at the edge: it never leaves
// the circle and does not slide along it.
TEST_F(SpinWheelTest, CrossHairNeverLeavesTheCircle) {
    for (Vec3 dir : {Vec3{0.4f, 0.4f, 0}, Vec3{-0.5f, 0.1f, 0}, Vec3{0, -0.58f, 0}}) {
        pressWorld(kStick);
        float farthest = 0;
        Vec3 last{}, stopped{};
        int stillFrames = 0;
        for (int i = 0; i < 600; ++i) {
            moveWorld(kStick + dir);
            float d = eng::distance(aimAt(), kCentre);
            farthest = std::max(farthest, d);
            if (i > 0 && aimAt() == last) {
                if (stillFrames++ == 0) stopped = aimAt();
            }
            last = aimAt();
        }
        releaseWorld(kStick + dir);
        EXPECT_LT(farthest, SpinWheel::kAimRadius);
        EXPECT_GT(farthest, SpinWheel::kAimRadius - 0.02f) << "it got to the edge";
        EXPECT_GT(stillFrames, 30);
        EXPECT_EQ(aimAt(), stopped) << "no sliding along the edge";
    }
}

// ---------------------------------------------------------------- throws and hits

// Where the fork lands decides: a pizza segment scores, the hub and the plain
// segments only use up a throw.
TEST_F(SpinWheelTest, OnlyPizzaSegmentsScore) {
    struct Case { const char* where; int segment; bool hit; };
    const Case cases[] = {{"hub", 0, false}, {"P2", 2, false}, {"P3", 3, true}, {"P8", 8, false}};
    for (const Case& c : cases) {
        enterStage();
        eng::audio().clearHistory();
        holdWheel(10);
        aimAtPoint(c.segment ? onSegment(c.segment) : kCentre);
        Vec3 target = aimAt();
        throwFork();
        EXPECT_EQ(stage->hits(), c.hit ? 1 : 0) << c.where;
        EXPECT_EQ(stage->forksThrown(), 1) << c.where;
        EXPECT_EQ(chancesShown(), 3) << c.where;
        EXPECT_EQ(scoreMarksShown(), c.hit ? 1 : 0) << c.where;
        EXPECT_EQ(hitEffects(), c.hit ? 1 : 0) << c.where;
        EXPECT_EQ(count("fork_hit"), 1) << c.where;
        eng::SceneObject* fork = findAny("Fork1");
        EXPECT_EQ(fork->parent(), wheel()) << c.where;
        EXPECT_LT(eng::distance(fork->transform.position(), target), 1e-3f) << c.where;
        EXPECT_TRUE(throwButton()->interactable) << c.where;
    }
}

TEST_F(SpinWheelTest, ForkFliesInAFifthOfASecondThenTurnsWithTheWheel) {
    aimAtPoint(onSegment(2, 1.3f));
    Vec3 target = aimAt();
    tapUi("Canvas/ThrowBtn");
    EXPECT_FALSE(throwButton()->interactable) << "no second fork while one flies";
    EXPECT_FALSE(find("Chances/Chance1"));
    run(0.1f);
    EXPECT_GT(eng::distance(findAny("Fork1")->transform.position(), target), 0.2f) << "still on its way";
    run(0.15f);
    eng::SceneObject* fork = findAny("Fork1");
    ASSERT_EQ(fork->parent(), wheel());
    Vec3 landed = fork->transform.position();
    float a0 = wheel()->transform.eulerAngles().z;
    Vec3 local = fork->transform.localEulerAngles;
    run(2.5f);
    float turned = (wheel()->transform.eulerAngles().z - a0) * eng::kDegToRad;
    Vec3 r = landed - kCentre;
    Vec3 expected = kCentre + Vec3{r.x * std::cos(turned) - r.y * std::sin(turned), r.x * std::sin(turned) + r.y * std::cos(turned), 0};
    EXPECT_LT(eng::distance(fork->transform.position(), expected), 1e-3f);
    EXPECT_EQ(fork->transform.localEulerAngles, local) << "it keeps its place on the wheel";
}

// The word under the round button is part of it: a press on "Throw" throws too.
TEST_F(SpinWheelTest, PressingTheThrowWordThrows) {
    tapUi("Canvas/ThrowBtn/Label");
    EXPECT_FALSE(find("Chances/Chance1")) << "the first fork has left its place";
    EXPECT_FALSE(throwButton()->interactable) << "a fork flies";
}

TEST_F(SpinWheelTest, AHitPizzaDoesNotScoreAgain) {
    holdWheel();
    aimAtPoint(onSegment(1));
    throwFork();
    ASSERT_EQ(stage->hits(), 1);
    EXPECT_FALSE(get<eng::PolygonCollider2D>("Wheel/P1")->enabled());
    run(0.1f);
    EXPECT_EQ(stage->segmentUnderCrossHair(), nullptr) << "its collider is off";
    throwFork();
    EXPECT_EQ(stage->hits(), 1);
    EXPECT_EQ(stage->forksThrown(), 2);
    EXPECT_EQ(scoreMarksShown(), 1);
}

TEST_F(SpinWheelTest, ThreeHitsWithThreeForksLeaveTheFourthUnthrown) {
    holdWheel();
    Vec3 fourthAt = findAny("Fork4")->transform.position();
    for (int k : {1, 3, 6}) {
        aimAtPoint(onSegment(k));
        throwFork();
    }
    EXPECT_EQ(stage->hits(), 3);
    EXPECT_EQ(scoreMarksShown(), 3);
    EXPECT_FALSE(throwButton()->interactable);
    EXPECT_TRUE(find("Canvas/NextBtn"));
    EXPECT_TRUE(find("Canvas/RetryBtn"));
    EXPECT_EQ(chancesShown(), 1);
    tapUi("Canvas/ThrowBtn");
    run(0.5f);
    EXPECT_EQ(findAny("Fork4")->transform.position(), fourthAt);
    EXPECT_EQ(findAny("Fork4")->parent(), nullptr);
    EXPECT_EQ(count("fork_hit"), 3);
}

// The fourth fork ends the throwing whatever it hit; a third hit that comes
// with it plays the hit effect twice (once for the hit, once for the end).
TEST_F(SpinWheelTest, TheFourthForkEndsTheThrowing) {
    holdWheel();
    for (int k : {1, 0, 3, 6}) {
        aimAtPoint(k ? onSegment(k) : kCentre);
        EXPECT_FALSE(find("Canvas/NextBtn"));
        throwFork();
    }
    EXPECT_EQ(stage->hits(), 3);
    EXPECT_EQ(hitEffects(), 4);
    EXPECT_EQ(chancesShown(), 0);
    EXPECT_TRUE(find("Canvas/NextBtn"));
    EXPECT_TRUE(find("Canvas/RetryBtn"));
    EXPECT_FALSE(throwButton()->interactable);
}

// A cross-hair lying over the border of two segments is on both; leaving
// either clears the segment, so a fork then scores nothing until the
// cross-hair comes onto a segment again.
TEST_F(SpinWheelTest, LeavingEitherOfTwoSegmentsClearsTheSegment) {
    holdWheel();
    get<eng::BoxCollider2D>("CrossArrow")->size = {0.2f, 0.2f};
    aimAtPoint(onSegment(2, 1.1f, 0));  // on the border of P1 and P2
    ASSERT_NE(stage->segmentUnderCrossHair(), nullptr);
    aimAtPoint(onSegment(1));  // off P2, still on P1
    EXPECT_EQ(stage->segmentUnderCrossHair(), nullptr);
    throwFork();
    EXPECT_EQ(stage->hits(), 0);
    aimAtPoint(kCentre);
    aimAtPoint(onSegment(1));
    EXPECT_EQ(stage->segmentUnderCrossHair(), findAny("Wheel/P1"));
    throwFork();
    EXPECT_EQ(stage->hits(), 1);
}

// Crossing from one segment into the next as the wheel turns leaves the new
// one under the cross-hair: a real throw at a turning wheel can score.
TEST_F(SpinWheelTest, TurningWheelBringsEachSegmentUnderTheCrossHair) {
    std::vector<std::string> seen;
    for (int i = 0; i < 60 * 11; ++i) {
        step();
        eng::SceneObject* s = stage->segmentUnderCrossHair();
        std::string name = s ? s->name() : "";
        if (seen.empty() || seen.back() != name) seen.push_back(name);
    }
    std::vector<std::string> named;
    for (auto& n : seen)
        if (!n.empty()) named.push_back(n);
    EXPECT_GE(named.size(), 9u) << "a whole turn passes all eight, and the first again";
    EXPECT_EQ(seen.size(), named.size()) << "never cleared on the way";
}

// ---------------------------------------------------------------- leaving

TEST_F(SpinWheelTest, NextGoesToTheCounterAndRetryGivesFourFreshForks) {
    holdWheel();
    for (int k : {2, 4, 5, 7}) {
        aimAtPoint(onSegment(k));
        throwFork();
    }
    ASSERT_TRUE(find("Canvas/RetryBtn"));
    tapUi("Canvas/RetryBtn");
    run(1.3f);
    EXPECT_EQ(currentScene(), "LoadingScene");
    EXPECT_EQ(pizza::runState().loading.level, pizza::scene::Spinwheel.level);
    ASSERT_TRUE(runUntil([&] { return currentScene() == "7.Spinwheel"; }, 8));
    run(1.2f);
    stage = first<SpinWheel>();
    EXPECT_EQ(stage->forksThrown(), 0);
    EXPECT_EQ(stage->hits(), 0);
    EXPECT_EQ(chancesShown(), 4);
    EXPECT_TRUE(throwButton()->interactable);
    EXPECT_FALSE(find("Canvas/NextBtn"));
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(findAny("Fork" + std::to_string(i))->parent(), nullptr);
    for (int k : {1, 3, 6}) {
        holdWheel();
        aimAtPoint(onSegment(k));
        throwFork();
    }
    tapUi("Canvas/NextBtn");
    tapUi("Canvas/RetryBtn");  // too late: the way out is taken
    run(1.3f);
    EXPECT_EQ(currentScene(), "LoadingScene");
    EXPECT_EQ(pizza::runState().loading.level, pizza::scene::Cashier.level);
    ASSERT_TRUE(runUntil([&] { return currentScene() == "2.CashierScene"; }, 8));
}

// The hits of the order's best go are its bonus at the counter; a worse retry keeps it.
TEST_F(SpinWheelTest, HitsEarnTheBonusShownOnTheWheel) {
    auto bonusText = [&] { return get<eng::Text>("Canvas/BonusBoard/Bonus")->text; };
    EXPECT_EQ(bonusText(), "Bonus: 0$");
    holdWheel();
    for (int k : {1, 2, 3, 4}) {
        aimAtPoint(onSegment(k));
        throwFork();
    }
    ASSERT_EQ(stage->hits(), 2);
    EXPECT_EQ(pizza::runState().shift.wheelHits, 2);
    EXPECT_EQ(bonusText(), "Bonus: " + std::to_string(2 * pizza::Cashier::kBonusPerWheelHit) + "$");

    enterStage();  // a retry that hits once
    EXPECT_EQ(bonusText(), "Bonus: " + std::to_string(2 * pizza::Cashier::kBonusPerWheelHit) + "$");
    holdWheel();
    for (int k : {1, 2, 4, 5}) {
        aimAtPoint(onSegment(k));
        throwFork();
    }
    EXPECT_EQ(stage->hits(), 1);
    EXPECT_EQ(pizza::runState().shift.wheelHits, 2) << "the better go counts";
}

// ---------------------------------------------------------------- the built-in player

TEST_F(SpinWheelTest, BuiltInPlayerAimsThrowsAndGoesOnToTheCounter) {
    pizza::AutoPlayerOptions o;
    o.seed = 1;
    pizza::AutoPlayer player(engine(), o);
    ASSERT_TRUE(runUntil([&] { return find("Canvas/NextBtn") != nullptr; }, 40));
    EXPECT_GE(stage->hits(), 2) << "it aims at the pizzas";
    EXPECT_GT(stage->forksThrown(), 0);
    ASSERT_TRUE(runUntil([&] { return currentScene() == "LoadingScene"; }, 5));
    EXPECT_EQ(pizza::runState().loading.level, pizza::scene::Cashier.level);
    EXPECT_FALSE(player.stuck());
}

// With the throw button gone the player finds nothing to do: 30 s after its
// last input it says it is stuck, and where.
TEST_F(SpinWheelTest, PlayerWithNothingToDoIsStuck) {
    pizza::AutoPlayerOptions o;
    pizza::AutoPlayer player(engine(), o);
    findAny("Canvas/ThrowBtn")->setActive(false);
    float start = time();
    ASSERT_TRUE(runUntil([&] { return player.stuck(); }, 60));
    EXPECT_GT(time() - start, pizza::AutoPlayer::kStuckSeconds);
    EXPECT_LT(time() - start, pizza::AutoPlayer::kStuckSeconds + 15) << "its last input was the aiming";
    EXPECT_NE(player.stuckReason().find("7.Spinwheel"), std::string::npos) << player.stuckReason();
}

}  // namespace
