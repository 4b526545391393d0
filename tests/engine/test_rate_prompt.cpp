// The rate prompt's own rules, kept in the stored settings: not before three
// custom events, not again for three more after "Later", never after "Rate" or
// "No thanks", and all of it still so after a restart.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "rate/RatePrompt.h"
#include "settings/Settings.h"

namespace {

using Answer = eng::RatePrompt::Answer;

struct Step {
    int eventsBefore;  // custom events counted before this request
    bool shows;
    std::optional<Answer> answer;
};

class RatePromptTest : public ::testing::Test {
protected:
    // One file per test and process: ctest runs these tests side by side.
    std::string file = (std::filesystem::temp_directory_path() /
                        (std::string("rate_prompt_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                         "_" + std::to_string(getpid()) + ".json")).string();
    void TearDown() override { std::filesystem::remove(file); }
    // Each visit: a request, an answer if shown, then one custom event; a
    // restart of the program between any two visits.
    void play(const std::vector<Step>& steps) {
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "visit " << i);
            eng::Settings settings(file);
            eng::RatePrompt prompt(settings);
            EXPECT_EQ(prompt.customEvents(), steps[i].eventsBefore);
            bool shown = prompt.requestShow();
            EXPECT_EQ(shown, steps[i].shows);
            if (shown) {
                EXPECT_FALSE(prompt.requestShow()) << "one at a time";
                if (steps[i].answer) prompt.answer(*steps[i].answer);
            }
            prompt.countCustomEvent();
        }
    }
};

TEST_F(RatePromptTest, RateEndsIt) {
    play({{0, false, {}}, {1, false, {}}, {2, false, {}}, {3, true, Answer::Rate}, {4, false, {}}, {5, false, {}}});
}

TEST_F(RatePromptTest, NoThanksEndsIt) {
    play({{0, false, {}}, {1, false, {}}, {2, false, {}}, {3, true, Answer::NoThanks}, {4, false, {}}, {5, false, {}},
          {6, false, {}}, {7, false, {}}});
}

TEST_F(RatePromptTest, LaterWaitsThreeMoreEvents) {
    play({{0, false, {}}, {1, false, {}}, {2, false, {}}, {3, true, Answer::Later}, {4, false, {}}, {5, false, {}},
          {6, true, Answer::Later}, {7, false, {}}, {8, false, {}}, {9, true, Answer::Rate}, {10, false, {}}});
}

// Shown and left unanswered (the program ended): asked again next time.
TEST_F(RatePromptTest, AnUnansweredPromptAsksAgain) {
    play({{0, false, {}}, {1, false, {}}, {2, false, {}}, {3, true, {}}, {4, true, Answer::NoThanks}, {5, false, {}}});
}

}  // namespace
