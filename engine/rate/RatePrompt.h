// The rate-the-app prompt: a count of custom events and a show request that
// decides by its own rules, all kept in the stored settings:
//   - never before kMinEvents custom events were counted;
//   - after "Later", not again until kLaterEvents more events were counted;
//   - never again after "Rate" or "No thanks".
// The game draws the prompt itself when a request says yes, and reports the
// player's answer back here.
#pragma once
#include <string>

namespace eng {

class Settings;

class RatePrompt {
public:
    enum class Answer { Rate, Later, NoThanks };

    static constexpr int kMinEvents = 3;
    static constexpr int kLaterEvents = 3;
    // Stored-settings keys.
    static constexpr const char* kEventsKey = "RatePromptEvents";
    static constexpr const char* kAnswerKey = "RatePromptAnswer";    // 1 rated, 2 declined
    static constexpr const char* kNotBeforeKey = "RatePromptNotBefore";  // event count after "Later"

    explicit RatePrompt(Settings& settings) : settings_(settings) {}

    void countCustomEvent();
    int customEvents() const;
    // True when the prompt is to be shown now; it then counts as showing
    // until answered (a second request meanwhile says no).
    bool requestShow();
    bool showing() const { return showing_; }
    void answer(Answer a);
    // The prompt went away unanswered (its scene was left): it may ask again.
    void closed() { showing_ = false; }

private:
    Settings& settings_;
    bool showing_ = false;
};

}  // namespace eng
