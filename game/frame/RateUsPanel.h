// The rate-the-app popup as the game draws it: a panel asking the player to
// rate the game, with "Rate", "Later" and "No thanks". Whether it shows is
// decided by the engine's rate prompt (its rules and counts live in the stored
// settings); "Rate" opens the store page through the ad service's rateUs.
#pragma once
#include "core/Component.h"

namespace pizza {

class RateUsPanel : public eng::Component {
public:
    static constexpr const char* kTemplate = "common/RatePopup";

    static void reflect(eng::TypeBuilder<RateUsPanel>& t);
    // Asks the prompt; shows the panel when its rules say so. No completion.
    static void requestShow();

    void rate();
    void later();
    void noThanks();
    void onDestroy() override;

private:
    void close();
};

}  // namespace pizza
