// The consent question (accept or decline personalised ads) with its privacy text.
#pragma once
#include "core/Component.h"
#include "ui/Ui.h"

namespace pizza {

class ConsentQuestion : public eng::Component {
public:
    eng::Handle<eng::SceneObject> consentPanel;
    eng::Handle<eng::SceneObject> privacyPanel;
    static void reflect(eng::TypeBuilder<ConsentQuestion>& t);
    void start() override;
    void accept();
    void decline();
    void showPrivacy();
    void privacyOkay();
    // The notice was read: the question follows, unless it was answered before.
    void askAfterNotice();
    // The question again, from the privacy popup: the new answer replaces the old.
    void askAgain();

private:
    void choose(int consent);
};

}  // namespace pizza
