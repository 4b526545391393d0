// TextCache: the font's sizes, text renders and their lookups (a larger
// render of the same words serves), rendering ahead, measuring.
#include "backend/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_set>

#include "core/Errors.h"
#include "core/Log.h"

namespace eng {

// Keeps rendered texts as textures, so that drawing the same words again costs a lookup. Three
// containers move in step: a list of renders with the latest used in front, an index from key to
// list position, and the sizes made of each text. renderFor() turns a draw request into whole
// pixel sizes and may settle for a larger render with a scale; render() finds or makes the
// textures, and evict() takes one out of all three. prepare() renders ahead and marks what trim()
// must keep. A single font object is set to each size in turn.
TextCache::TextRender::~TextRender() {
    if (fill) SDL_DestroyTexture(fill);
    if (outline) SDL_DestroyTexture(outline);
}

TextCache::TextCache(DrawTarget& target, std::vector<uint8_t> fontBytes, std::string fontPath, size_t budgetBytes,
                     bool mustOpen)
    : target_(target), fontBytes_(std::move(fontBytes)), fontPath_(std::move(fontPath)), budgetBytes_(budgetBytes) {
    ttfInit_ = TTF_Init() == 0;
    if (!ttfInit_) logError(std::string("text: SDL_ttf did not start: ") + TTF_GetError());
    if (mustOpen && ttfInit_) {
        // SDL reads straight from this memory without a copy, so fontBytes_ must stay unchanged
        // for as long as the font is open.
        SDL_RWops* rw = SDL_RWFromConstMem(fontBytes_.data(), int(fontBytes_.size()));
        font_ = rw ? TTF_OpenFontRW(rw, 1, 24) : nullptr;
        if (!font_) {
            // The message is copied before TTF_Quit. That call is needed here because the
            // destructor does not run for an object whose constructor throws.
            std::string why = TTF_GetError();
            TTF_Quit();
            throw AssetError(fontPath_, "", "not a font the game can read (" + why + ")");
        }
        // Records the size and outline the font now has; font() compares against it to see what
        // must change.
        fontKey_ = {24, 0};
    }
    if (fontBytes_.empty()) {
        fontMissing_ = true;
        logError("text: font " + fontPath_ + " could not be read; texts are not drawn");
    }
}

TextCache::~TextCache() {
    // The font is closed before SDL_ttf shuts down, and TTF_Quit is called only if TTF_Init
    // succeeded, as the two are counted in pairs.
    clear();
    if (font_) TTF_CloseFont(font_);
    font_ = nullptr;
    if (ttfInit_) TTF_Quit();
}

void TextCache::clear() {
    index_.clear();
    // Destroys the textures through the entries' destructor, so pointers returned by render() or
    // renderFor() are invalid from here on.
    lru_.clear();
    sizes_.clear();
    target_.stats.textCacheBytes = 0;
}

void TextCache::trim() {
    // What was rendered ahead for the scene stays until the next load, and so
    // does what this frame drew; of the rest, the least recently used go
    // past the budget.
    if (target_.stats.textCacheBytes <= budgetBytes_) return;
    // Renders made ahead do not count against the budget here: with a budget of 10 MB, 8 MB ahead
    // and 6 MB loose, the total is over but nothing is evicted.
    size_t loose = 0;
    for (const auto& [key, e] : lru_)
        if (!e->ahead) loose += e->bytes;
    // `it` stands one past the candidate, starting from the least recently used end, so erasing
    // the candidate leaves it valid. Loose renders drawn this frame are counted but kept, so the
    // cache may stay over its budget.
    for (auto it = lru_.end(); loose > budgetBytes_ && it != lru_.begin();) {
        auto older = std::prev(it);
        const TextRender& e = *older->second;
        if (e.ahead || e.lastFrame == target_.frame) {
            it = older;
            continue;
        }
        loose -= e.bytes;
        evict(older);
    }
}

TTF_Font* TextCache::font(int sizePx, int outlinePx) {
    // After a failure to open or resize, fontMissing_ ends later calls here, so the error is
    // logged once and not for every text.
    if (fontMissing_ || !ttfInit_) return nullptr;
    const FontKey key{sizePx, outlinePx};
    // The same object serves every size and outline. The next call may change it, so a caller has
    // to use the returned font before asking for another.
    if (font_ && fontKey_ == key) return font_;
    if (!font_) {
        SDL_RWops* rw = SDL_RWFromConstMem(fontBytes_.data(), int(fontBytes_.size()));
        font_ = rw ? TTF_OpenFontRW(rw, 1, sizePx) : nullptr;
        if (!font_) {
            fontMissing_ = true;
            logError("text: font " + fontPath_ + " could not be opened: " + TTF_GetError());
            return nullptr;
        }
        // A font just opened has no outline; one that was asked for is set further down.
        fontKey_ = {sizePx, 0};
    }
    // In the order opening it at this size would take: the size without an
    // outline, then the outline.
    if (fontKey_.size != sizePx) {
        if (fontKey_.outline != 0) TTF_SetFontOutline(font_, 0);
        fontKey_.outline = 0;
        if (TTF_SetFontSize(font_, sizePx) != 0) {
            fontMissing_ = true;
            logError("text: font " + fontPath_ + " cannot be set to " + std::to_string(sizePx) + " px: " + TTF_GetError());
            return nullptr;
        }
        fontKey_.size = sizePx;
    }
    if (fontKey_.outline != outlinePx) TTF_SetFontOutline(font_, outlinePx);
    fontKey_ = key;
    return font_;
}

// The keys are written into strings kept between calls: a text already made
// is found without an allocation.
const std::string& TextCache::keyOf(const std::string& text, int sizePx, int outlinePx, int wrapPx, Align align) {
    std::string& key = key_;
    key.clear();
    // Size 24, outline 2, no wrapping and an alignment of value 1 give "24/2/0/1/Play". The four
    // numbers come first, each closed by a slash, so slashes or digits in the text cannot make two
    // keys alike. The next call overwrites the returned string.
    for (int v : {sizePx, outlinePx, wrapPx, int(align)}) {
        char digits[16];
        key.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
        key += '/';
    }
    key += text;
    return key;
}

// The words, alignment and wrapping of a text, whatever its size.
const std::string& TextCache::identityOf(const std::string& text, bool wraps, Align align) {
    std::string& id = identity_;
    id.clear();
    id += char('0' + int(align));
    // renderFor() and prepare() must build the same string for the same text, or a cached size is
    // not found and prepare() drops what it should keep.
    id += wraps ? "w/" : "/";
    id += text;
    return id;
}

void TextCache::evict(Lru::iterator it) {
    const TextRender& e = *it->second;
    target_.stats.textCacheBytes -= e.bytes;
    // The size record goes together with the render, since renderFor() takes a recorded size as a
    // render that exists. An empty list is removed, so the map does not grow with texts long gone.
    if (auto sizes = sizes_.find(e.identity); sizes != sizes_.end()) {
        std::erase_if(sizes->second, [&](const TextSize& t) {
            return t.size == e.sizePx && t.outline == e.outlineAsked && t.wrap == e.wrapPx;
        });
        if (sizes->second.empty()) sizes_.erase(sizes);
    }
    // Uses the key stored in the list entry, so it has to come before the entry itself is erased.
    index_.erase(it->first);
    lru_.erase(it);
}

TextCache::TextRender* TextCache::render(const std::string& text, int sizePx, int outlinePx, int wrapPx,
                                               Align align) {
    // Glyphs are rendered white and coloured at draw time, so fading or
    // recolouring a text never renders it again.
    const std::string& key = keyOf(text, sizePx, outlinePx, wrapPx, align);
    if (auto it = index_.find(key); it != index_.end()) {
        // Splicing moves the entry to the front without copying it, and the iterators in the index
        // stay valid.
        lru_.splice(lru_.begin(), lru_, it->second);
        it->second->second->lastFrame = target_.frame;
        return it->second->second.get();
    }
    // A text with line breaks needs the wrapped call even without a wrap width; it then gets width
    // 0 and breaks at the newlines only.
    const bool multiline = wrapPx > 0 || text.find('\n') != std::string::npos;
    auto render = [&](int outline, SDL_Texture*& tex, int& w, int& h) {
        TTF_Font* f = font(sizePx, outline);
        if (!f) return false;
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* s;
        if (multiline) {
            TTF_SetFontWrappedAlign(f, align == Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                       : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_CENTER);
            // The outline adds its width on both sides, so the limit grows by twice that: wrapping
            // at 200 with an outline of 3 uses 206. Without it the outline could break lines
            // elsewhere than the fill.
            s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, Uint32(wrapPx > 0 ? wrapPx + 2 * outline : 0));
        } else {
            s = TTF_RenderUTF8_Blended(f, text.c_str(), white);
        }
        if (!s) return false;
        tex = SDL_CreateTextureFromSurface(target_.sdl, s);
        w = s->w;
        h = s->h;
        SDL_FreeSurface(s);
        if (!tex) return false;
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        nameTexture(tex, "text");
        target_.drawOnceUnseen(tex);
        return true;
    };
    auto entry = std::make_unique<TextRender>();
    // A failure is not stored, so the next request tries again; the entry frees a texture it
    // already holds.
    if (!render(0, entry->fill, entry->fw, entry->fh)) return nullptr;
    // A failed outline still leaves a usable fill. outlineAsked keeps the requested width all the
    // same, because the key and the size record are made from it and evict() has to find them.
    if (outlinePx > 0 && render(outlinePx, entry->outline, entry->ow, entry->oh)) entry->outlinePx = outlinePx;
    // Four bytes a pixel: a fill of 200 x 40 and an outline of 206 x 46 count as (8000 + 9476) * 4
    // = 69904. evict() subtracts this same stored figure.
    entry->bytes = (size_t(entry->fw) * entry->fh + size_t(entry->ow) * entry->oh) * 4;
    entry->lastFrame = target_.frame;
    entry->identity = identityOf(text, wrapPx > 0, align);
    entry->sizePx = sizePx;
    entry->outlineAsked = outlinePx;
    entry->wrapPx = wrapPx;
    ++target_.stats.textRenders;
    target_.stats.textCacheBytes += entry->bytes;
    lru_.emplace_front(key, std::move(entry));
    index_[key] = lru_.begin();
    // The identity is read from the list entry, as `entry` was moved away two lines before.
    sizes_[lru_.front().second->identity].push_back({sizePx, outlinePx, wrapPx});
    return lru_.front().second.get();
}

TextCache::TextRender* TextCache::renderFor(const DrawText& t, bool outlineShows, float& scale) {
    scale = 1;
    // Also turns down sizes that would round to 0, and values that are not finite, which must not
    // reach the conversions to int below.
    if (t.text.empty() || !std::isfinite(t.sizePx) || t.sizePx < 0.5f || !std::isfinite(t.box.w)) return nullptr;
    const int size = std::clamp(int(std::lround(t.sizePx)), 1, 512);
    const int outline = outlineShows && t.outlinePx > 0 ? std::clamp(int(std::lround(t.outlinePx)), 1, 64) : 0;
    // At least 1, because 0 means no wrapping; the upper bound keeps the conversion to int in
    // range.
    const int wrap = t.wrap ? std::max(1, int(std::floor(std::min(t.box.w, 1e6f)))) : 0;
    // A larger render of the same words, outline and wrapping in proportion,
    // serves drawn smaller (a label that pulses or pops in renders once).
    if (!index_.count(keyOf(t.text, size, outline, wrap, t.align))) {
        if (auto sizes = sizes_.find(identityOf(t.text, wrap > 0, t.align)); sizes != sizes_.end()) {
            const TextSize* best = nullptr;
            for (const TextSize& c : sizes->second) {
                // How much the candidate would shrink. For size 24, one of 32 with outline 4 and
                // wrap 400 gives k = 0.75, so outline 3 and wrap 300; against a wanted wrap of
                // 300, up to 11 px of difference is let through.
                const float k = float(size) / float(c.size);
                if (c.size <= size || (c.outline > 0) != (outline > 0) || std::fabs(float(c.outline) * k - float(outline)) > 1.f)
                    continue;
                if (wrap > 0 && std::fabs(float(c.wrap) * k - float(wrap)) > 2.f + 0.03f * float(wrap)) continue;
                // The smallest render that fits is shrunk least.
                if (!best || c.size < best->size) best = &c;
            }
            if (best) {
                // The size records match the cached renders, so this finds the entry and adds
                // nothing to the list that `best` points into.
                if (TextRender* tt = render(t.text, best->size, best->outline, best->wrap, t.align)) {
                    // Taken from the size as asked, before rounding, so a label growing by
                    // fractions of a pixel moves smoothly: 24.5 from a render of 32 is drawn at
                    // 0.766.
                    scale = t.sizePx / float(best->size);
                    return tt;
                }
            }
        }
    }
    return render(t.text, size, outline, wrap, t.align);
}

void TextCache::prepare(const std::vector<DrawText>& texts, bool dropOthers) {
    if (dropOthers) {
        std::unordered_set<std::string> named;
        // t.wrap agrees with the wrap flag used in render(), since renderFor() makes a wrap width
        // of at least 1 whenever it is set.
        for (const DrawText& t : texts) named.insert(identityOf(t.text, t.wrap, t.align));
        // Only what the frame before drew stays besides (an overlay above the curtain).
        for (auto it = lru_.begin(); it != lru_.end();) {
            // Fetched first, because evict() erases the entry `it` points to.
            auto next = std::next(it);
            if (!named.count(it->second->identity) && it->second->lastFrame != target_.frame) evict(it);
            else it->second->ahead = false;  // the new scene's own are marked again below
            it = next;
        }
        target_.letGoOfDropped();
    }
    float scale;
    // The scale is not used here; a later draw works it out again. A text that cannot be rendered
    // returns null and is skipped.
    for (const DrawText& t : texts)
        if (TextRender* tt = renderFor(t, true, scale)) tt->ahead = true;
    SDL_RenderFlush(target_.sdl);
}

Vec2 TextCache::measure(const std::string& text, float sizePx) {
    // A size that is not finite is measured as 1 px. The range matches renderFor(), so both ask
    // the font for the same size.
    const int size = std::clamp(int(std::lround(std::isfinite(sizePx) ? sizePx : 1.f)), 1, 512);
    TTF_Font* f = font(size, 0);
    // Without a font the height is still the size in pixels, with no width; an empty text measures
    // zero both ways.
    if (!f || text.empty()) return {0, text.empty() ? 0.f : float(size)};
    int widest = 0, lines = 0;
    size_t start = 0;
    // Splits at newlines only and does not wrap. A newline at the end opens one more, empty line:
    // "a\n" counts as two, and the empty one adds height but no width.
    for (;;) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        int w = 0, h = 0;
        if (!line.empty()) TTF_SizeUTF8(f, line.c_str(), &w, &h);
        widest = std::max(widest, w);
        ++lines;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Full line spacing between the lines and the plain font height for the last: three lines with
    // a spacing of 30 and a height of 28 come to 88.
    float height = lines == 1 ? float(TTF_FontHeight(f)) : float(TTF_FontLineSkip(f) * (lines - 1) + TTF_FontHeight(f));
    return {float(widest), height};
}

}  // namespace eng
