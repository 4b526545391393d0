// Texts rendered into textures through SDL_ttf, white (coloured when drawn),
// with their outlines. Those rendered ahead for a scene stay until the next
// load names others, and what a frame draws stays while it is drawn; the rest
// (renders made while drawing: a counter's, an overlay's) are kept most
// recently used first within a small byte budget. A few sizes of the font are
// kept open. Depends on SDL2, SDL2_ttf.
#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "backend/sdl/DrawTarget.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

class TextCache {
public:
    // A text's render: its fill and, when asked, its outline.
    struct TextRender {
        SDL_Texture* fill = nullptr;
        SDL_Texture* outline = nullptr;
        int fw = 0, fh = 0, ow = 0, oh = 0, outlinePx = 0;
        std::string identity;  // its words, alignment and wrapping
        int sizePx = 0, outlineAsked = 0, wrapPx = 0;
        size_t bytes = 0;
        uint64_t lastFrame = 0;
        bool ahead = false;  // rendered ahead for a scene
        TextRender() = default;
        TextRender(const TextRender&) = delete;
        TextRender& operator=(const TextRender&) = delete;
        ~TextRender();
    };

    // An empty `fontBytes` draws no text (logged once); `fontPath` names the
    // font in messages. With `mustOpen`, a font SDL_ttf cannot open is an
    // AssetError.
    TextCache(DrawTarget& target, std::vector<uint8_t> fontBytes, std::string fontPath, size_t budgetBytes,
              bool mustOpen);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;
    // Whether SDL_ttf started (the font is checked against it).
    bool started() const { return ttfInit_; }

    // The render a text is drawn from (null: not drawn), and the scale it is
    // drawn at: a larger render of the same words serves a smaller draw.
    TextRender* renderFor(const DrawText& t, bool outlineShows, float& scale);
    // Renders ahead each text at the size and wrap it is drawn with (as if
    // its outline shows), unless kept. With `dropOthers` (a load), renders of
    // other words go first, unless the frame drawn last showed them (an
    // overlay's); those left of the named words at other sizes are then kept
    // within the budget.
    void prepare(const std::vector<DrawText>& texts, bool dropOthers);
    Vec2 measure(const std::string& text, float sizePx);
    // Lets go of the least recently used renders past the budget (neither
    // those rendered ahead for the scene nor those drawn this frame).
    void trim();
    void clear();

private:
    struct FontKey {
        int size, outline;
        bool operator==(const FontKey&) const = default;
    };
    struct TextSize {
        int size, outline, wrap;
    };
    using Lru = std::list<std::pair<std::string, std::unique_ptr<TextRender>>>;
    TTF_Font* font(int sizePx, int outlinePx);
    TextRender* render(const std::string& text, int sizePx, int outlinePx, int wrapPx, Align align);
    const std::string& keyOf(const std::string& text, int sizePx, int outlinePx, int wrapPx, Align align);
    const std::string& identityOf(const std::string& text, bool wraps, Align align);
    void evict(Lru::iterator it);

    DrawTarget& target_;
    std::vector<uint8_t> fontBytes_;
    std::string fontPath_;
    size_t budgetBytes_;
    bool fontMissing_ = false;
    bool ttfInit_ = false;
    Lru lru_;  // most recently used at the front
    std::unordered_map<std::string, Lru::iterator> index_;
    std::string key_, identity_;  // keyOf's and identityOf's, kept for their room
    // The kept renders of each text, by its words, alignment and wrapping.
    std::unordered_map<std::string, std::vector<TextSize>> sizes_;
    // The font, opened once (reading the font file is the slow part) and set
    // to the size and outline asked for: the same as opening it at that size.
    TTF_Font* font_ = nullptr;
    FontKey fontKey_{0, 0};
};

}  // namespace eng
