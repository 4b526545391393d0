// The rate prompt's rules over the stored settings.
#include "rate/RatePrompt.h"

#include <algorithm>
#include <climits>

#include "settings/Settings.h"

namespace eng {

// Keeps the event count and the player's answer in the stored settings and decides from them
// whether the prompt may show; only the showing flag lives in memory.
void RatePrompt::countCustomEvent() {
    int n = customEvents();
    // Stops at INT_MAX, where adding 1 would overflow.
    if (n < INT_MAX) settings_.setInt(kEventsKey, n + 1);
}

int RatePrompt::customEvents() const { return std::max(0, settings_.getInt(kEventsKey, 0)); }

bool RatePrompt::requestShow() {
    if (showing_) return false;
    if (settings_.getInt(kAnswerKey, 0) != 0) return false;
    int n = customEvents();
    if (n < kMinEvents || n < settings_.getInt(kNotBeforeKey, 0)) return false;
    showing_ = true;
    return true;
}

void RatePrompt::answer(Answer a) {
    showing_ = false;
    switch (a) {
        case Answer::Rate: settings_.setInt(kAnswerKey, 1); break;
        case Answer::NoThanks: settings_.setInt(kAnswerKey, 2); break;
        case Answer::Later: {
            int n = customEvents();
            // "Later" at 5 events stores 8, so requestShow refuses until the count reaches 8.
            settings_.setInt(kNotBeforeKey, n > INT_MAX - kLaterEvents ? INT_MAX : n + kLaterEvents);
            break;
        }
    }
}

}  // namespace eng
