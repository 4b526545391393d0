// Frame time (capped at 1/3 s, bounded after a return from the background),
// seeded random numbers, and the filter in front of the platform's link opener.
#include "EngineTest.h"

#include <set>

#include "core/Log.h"
#include "core/Random.h"
#include "core/World.h"

namespace enginetest {
namespace {

// Covers frame timing, random numbers and link filtering. The FrameTime tests move the platform's
// clock by hand, step a frame and read the delta time or its effect on a delayed call. The random
// tests need no engine and draw from generators with fixed seeds. The link tests first run a table
// through the filter itself, then call openUrl to see what reaches the platform and the log.
class FrameTime : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        startProgram(false);  // the platform clock, moved by the test
        step();               // the first frame has no clock to compare with
    }
};

TEST_F(FrameTime, IsTheClockStepCappedAtAThirdOfASecond) {
    struct Case {
        double stall;
        float dt;
    };
    // The third case sits exactly on the cap; 0.5 s and 30 s both come out as a third of a second.
    // Each stall is measured from the previous step, so the cases do not add up.
    for (Case c : {Case{0.05, 0.05f}, Case{0.2, 0.2f}, Case{1.0 / 3.0, 1.f / 3.f}, Case{0.5, 1.f / 3.f},
                   Case{30, 1.f / 3.f}}) {
        platform().advance(c.stall);
        step();
        EXPECT_NEAR(world().deltaTime(), c.dt, 1e-5) << "after a stall of " << c.stall << " s";
    }
    EXPECT_FLOAT_EQ(eng::Engine::kMaxFrameTime, 1.f / 3.f);
}

TEST_F(FrameTime, AStallNeverSkipsTheGameAhead) {
    Probe* p = probe(make("Timer"), "Timer", false);
    // Due after 2 s of game time. The 30 s stall moves the game on by only a third of a second, so
    // the call must still be waiting.
    p->invoke("ping", 2);
    platform().advance(30);
    step();
    EXPECT_TRUE(p->pingTimes.empty()) << "30 s of stall count as a third of a second";
}

TEST_F(FrameTime, TheFirstFrameAfterResumingIsBounded) {
    platform().advance(0.1);
    step();
    eng::InputEvent resumed;
    resumed.kind = eng::InputEvent::Kind::Resumed;
    engine().inject(resumed);
    platform().advance(0.3);
    step();
    platform().advance(20);  // the time spent in the background
    step();
    // The 20 s gap yields the fixed frame time here, not the third of a second that an ordinary
    // stall of that length is cut to.
    EXPECT_NEAR(world().deltaTime(), eng::Engine::kFixedFrameTime, 1e-6);
}

TEST(RandomNumbers, WholeNumbersExcludeTheUpperBound) {
    struct Case {
        int lo, hi;
    };
    eng::Random r(7);
    // The range -2 to 2 must give -2, -1, 0 and 1, and 5 to 6 only 5. No case has more than four
    // values, so 2000 draws are ample to meet each one.
    for (Case c : {Case{0, 3}, Case{-2, 2}, Case{5, 6}, Case{10, 14}}) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) seen.insert(r.range(c.lo, c.hi));
        std::set<int> all;
        for (int v = c.lo; v < c.hi; ++v) all.insert(v);
        // Comparing whole sets catches a value that never comes up as well as one outside the
        // range.
        EXPECT_EQ(seen, all) << c.lo << ".." << c.hi;
    }
    // An empty or reversed range gives back its lower bound.
    EXPECT_EQ(r.range(4, 4), 4);
    EXPECT_EQ(r.range(4, 2), 4);
}

TEST(RandomNumbers, FractionsIncludeBothEnds) {
    eng::Random r(11);
    bool low = false, high = false;
    // Fractions are drawn in steps of 1/(2^25 - 1): both ends come up within a
    // few hundred million draws.
    for (long i = 0; i < 600'000'000L && !(low && high); ++i) {
        // Float arguments select the overload whose upper bound can be drawn, unlike the
        // whole-number one above.
        float v = r.range(2.f, 4.f);
        ASSERT_GE(v, 2.f);
        ASSERT_LE(v, 4.f);
        // Exact comparison is intended: only a draw of the end itself counts, not one close to it.
        low |= v == 2.f;
        high |= v == 4.f;
    }
    EXPECT_TRUE(low);
    EXPECT_TRUE(high);
}

TEST(RandomNumbers, TheSameSeedGivesTheSameNumbers) {
    eng::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        EXPECT_EQ(a.range(0.f, 1.f), b.range(0.f, 1.f));
        differs |= x != c.range(0, 1000);
        // The result is not needed, but the draw keeps c in step with a and b, which also take one
        // whole number and one fraction per pass.
        c.range(0.f, 1.f);
    }
    EXPECT_TRUE(differs);
}

// Each refused link is refused for the reason it gives.
TEST(Links, OnlyPlainWebAndStoreLinksAndFilesOfTheGameOpen) {
    const std::string root = "/usr/share/pizza-counter/assets";
    const std::string scheme = "scheme", chars = "shell metacharacter", folder = "assets folder",
                      direction = "text-direction", local = "local file";
    struct Case {
        std::string url;
        std::string refusal;  // a part of the reason; "" when the link opens
    };
    // Rows that open come first, then the refusals by reason. Folder checks look past the
    // spelling: %2E%2E counts as "..", and assets-other is outside although its path begins with
    // the same text; the folder itself is refused too. Direction marks are refused both raw and
    // percent-encoded. Two literals are split before "b" because b is a hex digit and would
    // otherwise join the \x escape.
    const Case cases[] = {
        {"http://example.com/", ""},
        {"https://example.com/privacy-policy.html", ""},
        {"HTTPS://EXAMPLE.COM/", ""},
        {"file:///usr/share/pizza-counter/assets/privacy-policy.html", ""},
        {"file://localhost/usr/share/pizza-counter/assets/privacy-policy.html", ""},
        {"file:///usr/share/pizza-counter/assets/My%20Notice.html", ""},
        {"market://details?id=com.pizzacounter.game", ""},
        {"https://example.com/search?q=pizza&lang=en#top", ""},
        {"file:///etc/passwd", folder},
        {"file:///tmp/My%20Game/privacy-policy.html", folder},
        {"file:///usr/share/pizza-counter/assets/../../../../etc/passwd", folder},
        {"file:///usr/share/pizza-counter/assets/%2E%2E/%2E%2E/secret", folder},
        {"file:///usr/share/pizza-counter/assets-other/x.html", folder},
        {"file:///usr/share/pizza-counter/assets", folder},
        {"file://example.com/usr/share/pizza-counter/assets/privacy-policy.html", local},
        {"file:usr/share/pizza-counter/assets/privacy-policy.html", local},
        {"https://example.com/\xE2\x80\xAElmth.exe", direction},
        {"https://example.com/%E2%80%AEgpj.exe", direction},
        {"https://example.com/a\xE2\x81\xA6" "b", direction},
        {"https://example.com/a\xE2\x80\x8F" "b", direction},
        {"javascript:alert(1)", scheme},
        {"JavaScript:alert(1)", scheme},
        {"data:text/html,hello", scheme},
        {"ftp://example.com/", scheme},
        {"intent://details#Intent;end", scheme},
        {"example.com", scheme},
        {"://example.com", scheme},
        {"", scheme},
        {"https://example.com/a b", chars},
        {"https://example.com/\tx", chars},
        {"https://example.com/\nrm", chars},
        {"https://example.com/$(reboot)", chars},
        {"https://example.com/`reboot`", chars},
        {"https://example.com/;reboot", chars},
        {"https://example.com/|reboot", chars},
        {"https://example.com/>out", chars},
        {"https://example.com/<in", chars},
        {"https://example.com/\"quoted\"", chars},
        {"https://example.com/'quoted'", chars},
        {"https://example.com/a\\b", chars},
    };
    for (const Case& c : cases) {
        std::string why = eng::Engine::linkRefusal(c.url, root);
        // An empty refusal needs its own branch, since searching for an empty text succeeds in any
        // reason and would let a wrongly refused link pass.
        if (c.refusal.empty()) EXPECT_EQ(why, "") << c.url;
        else EXPECT_NE(why.find(c.refusal), std::string::npos) << c.url << " -> \"" << why << "\"";
    }
}

class LinkOpening : public EngineTest {};

TEST_F(LinkOpening, RefusedLinksNeverReachThePlatformAndTheLogSaysWhy) {
    EXPECT_FALSE(engine().openUrl("javascript:alert(1)"));
    EXPECT_FALSE(engine().openUrl("file:///etc/passwd"));
    EXPECT_TRUE(engine().openUrl("https://example.com/"));
    // Comparing the whole list shows that neither refused link was handed on before the good one.
    EXPECT_EQ(platform().openedUrls(), std::vector<std::string>{"https://example.com/"});
    EXPECT_TRUE(eng::Log::get().contains("refused to open the link file:///etc/passwd: file links lead only into the game's assets folder"));
}

}  // namespace
}  // namespace enginetest
