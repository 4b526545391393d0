// The ads notice shown once at the first start; its button acknowledges it
// and the consent question follows.
#pragma once
#include "core/Component.h"
#include "ui/Ui.h"

namespace pizza {

class AdsConsent : public eng::Component {
public:
    eng::Handle<eng::Button> PolicyButton;
    static void reflect(eng::TypeBuilder<AdsConsent>& t);
    void start() override;
    void buttonTapped();

    static constexpr int kAcknowledged = 100;
};

}  // namespace pizza
