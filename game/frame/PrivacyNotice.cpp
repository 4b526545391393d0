// The privacy notice read inside the game.
#include "frame/PrivacyNotice.h"

#include <algorithm>
#include <cctype>

#include "Engine.h"
#include "frame/SoundManager.h"
#include "scene/Assets.h"

namespace pizza {

void PrivacyNotice::reflect(eng::TypeBuilder<PrivacyNotice>& t) {
    t.field("body", &PrivacyNotice::body)
        .field("moreButton", &PrivacyNotice::moreButton)
        .field("file", &PrivacyNotice::file)
        .field("pageChars", &PrivacyNotice::pageChars)
        .method("open", &PrivacyNotice::open)
        .method("more", &PrivacyNotice::more)
        .method("close", &PrivacyNotice::close)
        .method("openLink", &PrivacyNotice::openLink);
}

// ---------------------------------------------------------------- the words

static std::string decoded(std::string s) {
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "},
        {"&mdash;", "\u2014"}, {"&ndash;", "\u2013"}, {"&rsquo;", "\u2019"}};
    // The search resumes after the replacement, so the "&" put in for "&amp;" is not matched again
    // in the same pass.
    for (auto [from, to] : kEntities)
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + std::string(to).size()))
            s.replace(at, std::string(from).size(), to);
    return s;
}

// Runs of whitespace become one space. A space is held back until the next visible character, so
// none is left at either end: " a \n b " gives "a b".
static std::string squeezed(const std::string& s) {
    std::string out;
    bool space = false;
    for (char c : s) {
        bool ws = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (ws) { space = !out.empty(); continue; }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

std::vector<std::string> PrivacyNotice::paragraphs(const std::string& html) {
    std::vector<std::string> out;
    std::string text;
    // Ends the paragraph gathered so far. Decoding comes before squeezing so that spaces from
    // entities collapse too, and an empty result is dropped, so "</p><p>" makes one break.
    auto flush = [&] {
        std::string p = squeezed(decoded(text));
        if (!p.empty()) out.push_back(p);
        text.clear();
    };
    size_t i = 0;
    while (i < html.size()) {
        if (html[i] != '<') { text += html[i++]; continue; }
        size_t end = html.find('>', i);
        if (end == std::string::npos) break;  // a tag cut short: the rest is not text
        std::string tag = html.substr(i + 1, end - i - 1);
        std::string name;
        for (char c : tag) {
            // A leading slash is skipped and a later one ends the name, so "/p" reads as "p" and
            // "br/" as "br".
            if (c == ' ' || (c == '/' && !name.empty())) break;
            if (c != '/') name += char(std::tolower(static_cast<unsigned char>(c)));
        }
        i = end + 1;
        if (name == "head" || name == "style" || name == "script" || name == "title") {
            // Their contents are not the notice's words.
            size_t close = html.find("</" + name, i);
            i = close == std::string::npos ? html.size() : html.find('>', close) + 1;
            // With no ">" after the closing tag, npos + 1 wraps to 0; left at that, the scan would
            // start over from the top and never end.
            if (i == 0) i = html.size();
            continue;
        }
        // Opening and closing block tags both end a paragraph; other tags vanish and the text runs
        // on through them, so "a <b>c</b> d" stays whole.
        if (name == "p" || name == "li" || name == "br" || name == "div" || (name.size() == 2 && name[0] == 'h'))
            flush();
    }
    flush();
    return out;
}

// ---------------------------------------------------------------- pages

void PrivacyNotice::open() {
    pages_.clear();
    std::string page;
    if (auto bytes = eng::Engine::current().assets().read(file)) {
        for (const std::string& p : paragraphs(std::string(bytes->begin(), bytes->end()))) {
            // Paragraphs are never split. At 420, a page of 300 bytes takes one of 120 but not one
            // of 150, which starts the next page. A single paragraph over the limit gets a page to
            // itself.
            if (!page.empty() && int(page.size() + p.size()) > pageChars) {
                pages_.push_back(page);
                page.clear();
            }
            page += (page.empty() ? "" : "\n") + p;
        }
    }
    if (!page.empty()) pages_.push_back(page);
    // Covers an unreadable file and one without words. showPage() needs at least one page, as its
    // clamp would otherwise have an upper bound of -1.
    if (pages_.empty()) pages_.push_back("The privacy notice could not be read. Open the link to read it.");
    sceneObject().setActive(true);
    showPage(0);
}

// The clamp keeps more() on the last page when there is nothing further to show.
void PrivacyNotice::showPage(int i) {
    page_ = std::clamp(i, 0, int(pages_.size()) - 1);
    if (eng::Text* t = body.get()) t->text = pages_[size_t(page_)];
    if (eng::SceneObject* m = moreButton.get()) m->setActive(page_ + 1 < int(pages_.size()));
}

void PrivacyNotice::more() {
    if (auto* s = sound()) s->playEffect(s->buttonClick);
    showPage(page_ + 1);
}

void PrivacyNotice::close() {
    if (auto* s = sound()) s->playEffect(s->buttonClick);
    sceneObject().setActive(false);
}

void PrivacyNotice::openLink() {
    eng::Engine& e = eng::Engine::current();
    e.openUrl(link.empty() ? e.assetUrl(file) : link);
}

}  // namespace pizza
