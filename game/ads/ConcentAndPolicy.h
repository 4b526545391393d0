// The consent question (accept or decline personalised ads) with its privacy text.
#pragma once
#include "core/Component.h"
#include "ui/Ui.h"

namespace pizza {

class ConcentAndPolicy : public eng::Component {
public:
    eng::Handle<eng::SceneObject> consentPanel;
    eng::Handle<eng::SceneObject> privacyPanel;
    static void reflect(eng::TypeBuilder<ConcentAndPolicy>& t);
    void start() override;
    void Accept();
    void Decline();
    void ShowPrivacy();
    void PrivacyOkay();
    // The notice was read: the question follows, unless it was answered before.
    void AskAfterNotice();
    // The question again, from the privacy popup: the new answer replaces the old.
    void AskAgain();

private:
    void choose(int consent);
};

}  // namespace pizza
