// The privacy notice read inside the game: "Read more" shows the text of the
// notice shipped with the game (assets/privacy-policy.html, its words without
// the markup) a page at a time, so the player sees it even where no browser
// opens a link; the link itself is the extra ("Open link").
#pragma once
#include <string>
#include <vector>

#include "core/Component.h"
#include "ui/Ui.h"

namespace pizza {

class PrivacyNotice : public eng::Component {
public:
    eng::Handle<eng::Text> body;
    eng::Handle<eng::SceneObject> moreButton;  // hidden on the last page
    std::string file = "privacy-policy.html";
    std::string link;  // where "open in browser" leads, handed by the menu; empty: the shipped file
    int pageChars = 420;                       // about what the body holds

    static void reflect(eng::TypeBuilder<PrivacyNotice>& t);

    void open();
    void more();
    void close();
    void openLink();

    bool isOpen() const { return sceneObject().activeSelf(); }
    const std::vector<std::string>& pages() const { return pages_; }
    int page() const { return page_; }

    // The words of an HTML page: no head, style or tags; one paragraph per
    // heading, paragraph or list item; entities of the notice decoded.
    static std::vector<std::string> paragraphs(const std::string& html);

private:
    void showPage(int i);
    std::vector<std::string> pages_;
    int page_ = 0;
};

}  // namespace pizza
