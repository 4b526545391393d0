// Asset loading and caching.
#include "scene/Assets.h"

#include <cstdlib>
#include <string_view>

#include "anim/Animation.h"
#include "core/StdCompat.h"
#include "core/Log.h"

namespace eng {

// Reads assets through the platform, checks and parses them, and hands out shared references from
// caches keyed by name. SVG sprites, templates and animations stay cached, while PNG pictures and
// sound clips are held weakly unless keepScenes_ is set, so they go when their last user does. A
// clip may be handed out before its bytes are there; takeArrivedClips has to be called later to
// fill it in. Failures leave as AssetError, which the field loaders at the end pass on to the
// LoadContext.
static std::string lineColumn(const std::string& text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < text.size() && i < byte; ++i) {
        if (text[i] == '\n') { ++line; col = 1; }
        else ++col;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// Answers by reading the asset, so a call costs as much as loading it.
bool Assets::exists(const std::string& relPath) { return platform_.readAsset(relPath).has_value(); }

Json Assets::json(const std::string& relPath) {
    auto bytes = platform_.readAsset(relPath);
    if (!bytes) throw AssetError(relPath, "", "file not found");
    std::string text(bytes->begin(), bytes->end());
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        std::string msg = e.what();
        // The library's message gives its own position before this colon; it is cut because
        // lineColumn supplies one. If "parse error" is not found, the search yields npos and the
        // whole message is kept.
        auto colon = msg.find(": ", msg.find("parse error"));
        // The library counts bytes from one and uses zero for an unknown position, hence the
        // guarded subtraction.
        throw AssetError(relPath, lineColumn(text, e.byte ? e.byte - 1 : 0),
                         "not valid JSON (" + (colon == std::string::npos ? msg : msg.substr(colon + 2)) + ")");
    } catch (const Json::exception& e) {
        // A number too large for any type, and the like.
        std::string msg = e.what();
        auto bracket = msg.find("] ");
        throw AssetError(relPath, "", "not usable JSON (" + (bracket == std::string::npos ? msg : msg.substr(bracket + 2)) + ")");
    }
}

std::shared_ptr<const Json> Assets::sceneJson(const std::string& relPath) {
    if (auto it = parsedScenes_.find(relPath); it != parsedScenes_.end()) return it->second;
    auto parsed = std::make_shared<const Json>(json(relPath));
    // Without keepScenes_ nothing is remembered: the caller holds the only reference, and the next
    // call parses the file again.
    if (keepScenes_) parsedScenes_.emplace(relPath, parsed);
    return parsed;
}

namespace {

// The attribute grammar the root element's size is read with:
//   name \s* = \s* quote \s* number
// where number is digits and dots; `spaced` asks for white space before the name.
struct HeadReader {
    // A view into the caller's string, which has to outlive the reader.
    std::string_view head;

    static bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
    size_t skipSpace(size_t i) const {
        while (i < head.size() && space(head[i])) ++i;
        return i;
    }
    // Digits and dots from i; the end of the run, or npos when there is none.
    size_t number(size_t i, bool sign, float* out) const {
        // Stops at the first other character, so "24px" yields 24. A minus sign is taken only when
        // `sign` is set.
        size_t j = i;
        while (j < head.size() && ((head[j] >= '0' && head[j] <= '9') || head[j] == '.' || (sign && head[j] == '-'))) ++j;
        if (j == i) return std::string_view::npos;
        if (out) {
            // strtof needs a terminated string, which a view does not give, so the run is copied;
            // beyond 63 characters it is cut.
            char buf[64];
            size_t n = std::min(j - i, sizeof buf - 1);
            head.copy(buf, n, i);
            buf[n] = 0;
            *out = std::strtof(buf, nullptr);
        }
        return j;
    }
    // Position just after `name = "` (spaces allowed around), or npos.
    size_t valueStart(size_t at, std::string_view name) const {
        size_t i = skipSpace(at + name.size());
        if (i >= head.size() || head[i] != '=') return std::string_view::npos;
        i = skipSpace(i + 1);
        if (i >= head.size() || (head[i] != '"' && head[i] != '\'')) return std::string_view::npos;
        return skipSpace(i + 1);
    }
    float attribute(std::string_view name) const {
        for (size_t at = head.find(name); at != std::string_view::npos; at = head.find(name, at + 1)) {
            // White space must come before the name, or the width in stroke-width would be taken
            // for the width.
            if (at == 0 || !space(head[at - 1])) continue;
            size_t i = valueStart(at, name);
            float v = 0;
            // An occurrence without a readable value is passed over and the search goes on. Zero
            // in the end means that none was found.
            if (i != std::string_view::npos && number(i, false, &v) != std::string_view::npos) return v;
        }
        return 0;
    }
    // Wants at least one space or comma, so two numbers cannot run together unnoticed.
    size_t separators(size_t i) const {
        size_t j = i;
        while (j < head.size() && (head[j] == ' ' || head[j] == ',')) ++j;
        return j == i ? std::string_view::npos : j;
    }
    // viewBox="x y w h": w and h.
    bool viewBox(Vec2& size) const {
        constexpr std::string_view name = "viewBox";
        for (size_t at = head.find(name); at != std::string_view::npos; at = head.find(name, at + 1)) {
            size_t i = valueStart(at, name);
            float w = 0, h = 0;
            // The first two numbers may be negative and are only stepped over; viewBox="-8 -8 16
            // 24" gives 16 by 24. Each step runs only if the one before returned a position, so
            // npos is never used as an index. Any failure moves on to the next occurrence and
            // leaves `size` alone.
            if (i == std::string_view::npos || (i = number(i, true, nullptr)) == std::string_view::npos) continue;
            if ((i = separators(i)) == std::string_view::npos || (i = number(i, true, nullptr)) == std::string_view::npos) continue;
            if ((i = separators(i)) == std::string_view::npos || (i = number(i, false, &w)) == std::string_view::npos) continue;
            if ((i = separators(i)) == std::string_view::npos || number(i, false, &h) == std::string_view::npos) continue;
            size = {w, h};
            return true;
        }
        return false;
    }
};

}  // namespace

Vec2 Assets::svgSize(const std::string& svg) {
    size_t start = svg.find("<svg");
    if (start == std::string::npos) return {};
    size_t end = svg.find('>', start);
    // The reader sees only the text from "<svg" up to the first '>', so the width of a shape
    // inside the picture is not mistaken for the picture's own.
    HeadReader r{std::string_view(svg).substr(start, end == std::string::npos ? std::string::npos : end - start)};
    Vec2 size{r.attribute("width"), r.attribute("height")};
    // If either side is missing, the viewBox replaces both: width="32" without a height and a
    // viewBox of "0 0 64 48" give 64 by 48. Without a usable viewBox the incomplete size is
    // returned, and sprite() rejects it.
    if (size.x <= 0 || size.y <= 0) r.viewBox(size);
    return size;
}

// The document's shape only: every tag closed, and closed in turn, one root
// element <svg>, nothing but comments after it. What the elements mean is the
// rasteriser's business.
std::optional<std::pair<size_t, std::string>> Assets::svgProblem(const std::string& svg) {
    using Problem = std::pair<size_t, std::string>;
    // An element still waiting for its closing tag. The name is a view into the SVG text, and `at`
    // is the offset of its '<', used in messages.
    struct Open {
        std::string_view name;
        size_t at;
    };
    // A stack with the innermost element last; a closing tag may only match the last one.
    std::vector<Open> open;
    std::string_view text(svg);
    bool rootDone = false, rootSeen = false;
    auto nameAt = [&](size_t i) {
        size_t j = i;
        while (j < text.size() && !HeadReader::space(text[j]) && text[j] != '>' && text[j] != '/') ++j;
        return text.substr(i, j - i);
    };
    for (size_t i = 0; i < text.size();) {
        size_t lt = text.find('<', i);
        if (lt == std::string_view::npos) break;
        // On success this moves i past the end mark, which is how the outer loop advances for
        // everything that is not a tag. On failure i stays put and the problem is returned.
        auto skipTo = [&](std::string_view end, const char* what) -> std::optional<Problem> {
            size_t e = text.find(end, lt);
            if (e == std::string_view::npos) return Problem{lt, std::string("the file ends inside ") + what};
            i = e + end.size();
            return std::nullopt;
        };
        std::optional<Problem> p;
        // Comments and CDATA sections are tested before the plain "<!", because both begin with it
        // and would otherwise end at their first '>'.
        if (text.compare(lt, 4, "<!--") == 0) p = skipTo("-->", "a comment");
        else if (text.compare(lt, 9, "<![CDATA[") == 0) p = skipTo("]]>", "a CDATA section");
        else if (text.compare(lt, 2, "<?") == 0) p = skipTo("?>", "a processing instruction");
        else if (text.compare(lt, 2, "<!") == 0) p = skipTo(">", "a declaration");
        else {
            // A tag: its end is the first '>' outside quotes.
            size_t j = lt + 1;
            // Holds the quote character that opened the current attribute value, or zero outside
            // one. In title="a > b" the '>' does not end the tag, and a quote of the other kind
            // inside the value is ignored.
            char quote = 0;
            for (; j < text.size(); ++j) {
                if (quote) {
                    if (text[j] == quote) quote = 0;
                } else if (text[j] == '"' || text[j] == '\'') quote = text[j];
                else if (text[j] == '>') break;
            }
            if (j >= text.size()) return Problem{lt, "the file ends inside a tag"};
            // Here j is at least lt + 1 and inside the text, so the character after '<' can be
            // read.
            bool closing = text[lt + 1] == '/';
            bool selfClosing = !closing && text[j - 1] == '/';
            std::string_view name = nameAt(lt + (closing ? 2 : 1));
            if (name.empty()) return Problem{lt, "a tag without a name"};
            if (closing) {
                if (open.empty()) return Problem{lt, "</" + std::string(name) + "> closes nothing"};
                if (open.back().name != name)
                    return Problem{lt, "</" + std::string(name) + "> where <" + std::string(open.back().name) +
                                           "> is still open"};
                open.pop_back();
                // An empty stack means the root itself has just closed; from here on, a further
                // element is an error.
                if (open.empty()) rootDone = true;
            } else {
                if (rootDone) return Problem{lt, "an element after the closing </svg>"};
                if (open.empty()) {
                    if (name != "svg") return Problem{lt, "the root element is <" + std::string(name) + ">, not <svg>"};
                    rootSeen = true;
                }
                // A self-closing element never goes on the stack, having no closing tag to wait
                // for. As the root, <svg/> is a finished document at once.
                if (selfClosing) {
                    if (open.empty()) rootDone = true;
                } else {
                    open.push_back({name, lt});
                }
            }
            i = j + 1;
        }
        // Set only when skipTo ran off the end of the file; the tag branch returns its problems
        // directly.
        if (p) return p;
    }
    if (!rootSeen) return Problem{0, "no <svg> element"};
    // Names the innermost open element: for "<svg><g>" that is <g>, the place nearest to where the
    // text broke off.
    if (!open.empty())
        return Problem{open.back().at, "<" + std::string(open.back().name) + "> is never closed: the file is cut short"};
    return std::nullopt;
}

SpriteRef Assets::sprite(const std::string& name, std::optional<Vec2> pivot, std::optional<float> ppu) {
    // Defaults are filled in before the key is made, so leaving out the pivot and giving 0.5, 0.5
    // lead to the same sprite.
    Vec2 pv = pivot.value_or(Vec2{0.5f, 0.5f});
    float pp = ppu.value_or(100.f);
    // The floats enter the key as bit patterns. The same name with another pivot or scale is a
    // separate sprite.
    const SpriteKeyView view(name, bitCast<uint32_t>(pv.x), bitCast<uint32_t>(pv.y), bitCast<uint32_t>(pp));
    if (auto it = sprites_.find(view); it != sprites_.end()) return it->second;
    // An entry here can outlive its picture. When lock() gives nothing, the file is read again
    // below and the entry overwritten.
    if (auto kept = pictures_.find(view); kept != pictures_.end())
        if (SpriteRef pic = kept->second.lock()) return pic;
    const SpriteKey key{name, view.pivotX, view.pivotY, view.ppu};
    // Keyed by name alone, so sprites that differ only in pivot or scale share one text, read and
    // checked once.
    auto it = svgFiles_.find(name);
    if (it == svgFiles_.end()) {
        std::string file = "sprites/" + name + ".svg";
        auto bytes = platform_.readAsset(file);
        if (!bytes) {
            // No art: a lossless picture of the same name (pixels the game
            // reads). Its pixels are kept while something holds it and read
            // again when a later scene names it, unless parsed scenes are
            // kept (loads then read nothing twice).
            SpriteRef pic = picture(name, pv, pp);
            if (!pic) throw AssetError(file, "", "sprite not found");
            if (keepScenes_) sprites_[key] = pic;
            else pictures_[key] = pic;
            return pic;
        }
        auto text = std::make_shared<const std::string>(bytes->begin(), bytes->end());
        if (text->find("<svg") == std::string::npos) throw AssetError(file, "", "not an SVG file");
        if (auto problem = svgProblem(*text))
            throw AssetError(file, lineColumn(*text, problem->first), "not a whole SVG picture: " + problem->second);
        Vec2 size = svgSize(*text);
        if (size.x <= 0 || size.y <= 0) throw AssetError(file, "<svg>", "needs a width and a height");
        // Stored only after all the checks, so a broken file is not remembered and fails again the
        // next time it is named.
        it = svgFiles_.emplace(name, SvgFile{text, size}).first;
    }
    const std::shared_ptr<const std::string>& text = it->second.text;
    const Vec2 size = it->second.size;
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->svg = text;
    s->widthPx = size.x;
    s->heightPx = size.y;
    s->pivot = pv;
    s->pixelsPerUnit = pp;
    s->uid = nextUid_++;
    sprites_[key] = s;
    return s;
}

// Returns null when there is no such file, which lets sprite() report the missing SVG instead; a
// file that is there but cannot be decoded throws.
SpriteRef Assets::picture(const std::string& name, Vec2 pivot, float ppu) {
    std::string file = "sprites/" + name + ".png";
    auto bytes = platform_.readAsset(file);
    if (!bytes) return nullptr;
    std::optional<PixelImage> img = platform_.decodeImage(*bytes);
    if (!img || img->width <= 0 || img->height <= 0) throw AssetError(file, "", "not a PNG picture");
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->pixels = std::make_shared<PixelImage>(std::move(*img));
    s->widthPx = float(s->pixels->width);
    s->heightPx = float(s->pixels->height);
    s->pivot = pivot;
    s->pixelsPerUnit = ppu;
    // The number belongs to this object, not to the name: a picture dropped and read again gets a
    // new one.
    s->uid = nextUid_++;
    return s;
}

// Makes a blank sprite with all bytes zero that is not entered in any cache, so it lives only as
// long as the caller holds it. The sizes must not be negative, as they are cast to size_t.
SpriteRef Assets::pixelSprite(const std::string& name, int w, int h, Vec2 pivot, float ppu) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->pixels = std::make_shared<PixelImage>();
    s->pixels->width = w;
    s->pixels->height = h;
    // Four bytes per pixel, so 16 by 8 takes 512. Casting before multiplying keeps the product out
    // of int range limits.
    s->pixels->rgba.assign(size_t(w) * size_t(h) * 4, 0);
    s->widthPx = float(w);
    s->heightPx = float(h);
    s->pivot = pivot;
    s->pixelsPerUnit = ppu;
    s->uid = nextUid_++;
    return s;
}

namespace {

// A clip's bytes and the file they came from; nothing when neither file is there.
std::optional<std::vector<uint8_t>> readClip(Platform& platform, const std::string& name, std::string& file) {
    // The .wav wins over the .ogg. `file` ends up naming the last one tried, so when neither
    // exists the callers build the .wav name again for their message.
    file = "sounds/" + name + ".wav";
    auto bytes = platform.readAsset(file);
    if (!bytes) {
        file = "sounds/" + name + ".ogg";
        bytes = platform.readAsset(file);
    }
    return bytes;
}

void loadClip(Platform& platform, AudioClip& c, const std::vector<uint8_t>& bytes, const std::string& file) {
    c.id = platform.audio().load(bytes, c.name);
    // A negative id marks failure. It stays in the clip, and the clip's deleter then releases
    // nothing.
    if (c.id < 0) {
        std::string why = platform.audio().loadProblem();
        throw AssetError(file, "", "not a sound file the game can play" + (why.empty() ? "" : " (" + why + ")"));
    }
    c.length = platform.audio().length(c.id);
}

}  // namespace

ClipRef Assets::clip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    if (auto it = heldClips_.find(name); it != heldClips_.end())
        if (ClipRef c = it->second.lock()) return c;
    std::string file;
    auto bytes = readClip(platform_, name, file);
    // Its samples are kept while something holds the clip (the scene that
    // plays it, the music kept across loads) and decoded again when a later
    // scene names it, unless parsed scenes are kept (loads then read nothing twice).
    AudioDevice& device = platform_.audio();
    // When the last holder lets go, the deleter frees the samples in the device as well. It keeps
    // a reference to the device, which therefore has to outlive every clip.
    std::shared_ptr<AudioClip> c(new AudioClip, [&device](AudioClip* gone) {
        if (gone->id >= 0) device.release(gone->id);
        delete gone;
    });
    c->name = name;
    if (!bytes) {
        // A missing file is an error only when no more assets are on their way. Otherwise the
        // caller gets the clip marked as coming, and takeArrivedClips later loads into that same
        // object.
        if (!platform_.assetsComing()) throw AssetError("sounds/" + name + ".wav", "", "sound not found");
        c->coming = true;
        comingClips_.push_back(c);
    } else {
        loadClip(platform_, *c, *bytes, file);
    }
    // Reached only if loading did not throw. A coming clip is entered too, so naming it twice
    // gives one object, queued once.
    if (keepScenes_) clips_[name] = c;
    else heldClips_[name] = c;
    return c;
}

bool Assets::takeArrivedClips() {
    // Waits until the platform has nothing left to deliver, then handles the whole queue in one
    // go.
    if (comingClips_.empty() || platform_.assetsComing()) return false;
    // The queue is taken over first and then cleared explicitly, since a moved-from vector has no
    // promised contents.
    std::vector<std::weak_ptr<AudioClip>> arrived = std::move(comingClips_);
    comingClips_.clear();
    for (const auto& held : arrived) {
        const std::shared_ptr<AudioClip> c = held.lock();
        if (!c) continue;  // no scene holds it any more: read when one names it again
        // Cleared before the read, so a clip that turns out missing or unplayable does not stay
        // marked as coming.
        c->coming = false;
        std::string file;
        auto bytes = readClip(platform_, c->name, file);
        // Caught inside the loop, so one bad sound does not keep the rest from loading.
        try {
            if (!bytes) throw AssetError("sounds/" + c->name + ".wav", "", "sound not found");
            loadClip(platform_, *c, *bytes, file);
        } catch (const AssetError& e) {
            // The scene that named it is long loaded: the sound stays silent.
            logError(std::string("bad asset: ") + e.what());
        }
    }
    // True means the queue was worked through, even if its clips were gone or failed to load.
    return true;
}

TemplateRef Assets::objectTemplate(const std::string& name) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    auto p = std::make_shared<Template>();
    p->name = name;
    p->file = "templates/" + name + ".json";
    p->data = json(p->file);
    if (!p->data.is_object()) throw AssetError(p->file, "", "a template is one object");
    // Cached after the check, so a template that is not an object throws each time it is asked
    // for.
    templates_[name] = p;
    return p;
}

AnimRef Assets::animation(const std::string& name) {
    if (auto it = anims_.find(name); it != anims_.end()) return it->second;
    std::string file = "anims/" + name + ".json";
    // If reading or parsing throws, nothing has been stored under the name yet.
    auto clip = std::make_shared<AnimationClip>(AnimationClip::parse(json(file), name, file));
    anims_[name] = clip;
    return clip;
}

// ---------------------------------------------------------------- the game

int GameInfo::layerIndex(const std::string& layer) const {
    // The index is the layer's place from back to front; names must match exactly, and -1 means
    // unknown.
    for (size_t i = 0; i < drawLayers.size(); ++i)
        if (drawLayers[i] == layer) return int(i);
    return -1;
}

const GameInfo& Assets::game() {
    if (game_) return *game_;
    const std::string file = "game.json";
    // Whatever game.json leaves out, or the whole file if it is absent, keeps the defaults of
    // GameInfo.
    GameInfo g;
    if (exists(file)) {
        Json j = json(file);
        if (!j.is_object()) throw AssetError(file, "", "expected {\"name\": ..., \"drawLayers\": [...]}");
        if (j.contains("name")) {
            if (!j["name"].is_string()) throw AssetError(file, "name", "expected the game's name");
            g.name = j["name"].get<std::string>();
        }
        if (j.contains("drawLayers")) {
            const Json& l = j["drawLayers"];
            if (!l.is_array() || l.empty()) throw AssetError(file, "drawLayers", "expected the draw layers, back to front");
            // The default layers go before the loop, or the duplicate check below would reject a
            // listed layer that shares a default's name.
            g.drawLayers.clear();
            for (size_t i = 0; i < l.size(); ++i) {
                if (!l[i].is_string() || l[i].get<std::string>().empty())
                    throw AssetError(file, "drawLayers[" + std::to_string(i) + "]", "expected a layer name");
                // g holds only the entries before this one, so the second of two equal names is
                // the one reported.
                if (g.layerIndex(l[i].get<std::string>()) >= 0)
                    throw AssetError(file, "drawLayers[" + std::to_string(i) + "]", "layer listed twice");
                g.drawLayers.push_back(l[i].get<std::string>());
            }
        }
    }
    // Set only once everything has passed; after a throw the next call reads the file again.
    game_ = std::move(g);
    return *game_;
}

// ---------------------------------------------------------------- field traits

// The assets a file's names are looked up in.
static Assets& assetsOf(LoadContext& ctx) {
    Assets* a = ctx.assets();
    // The dereference below relies on fail() not returning.
    if (!a) ctx.fail("names an asset where none can be read");
    return *a;
}

void FieldIO<SpriteRef>::load(const Json& j, SpriteRef& v, LoadContext& ctx) {
    // Null means no sprite, a string names one with default pivot and scale, and an object may set
    // either.
    if (j.is_null()) { v.reset(); return; }
    try {
        if (j.is_string()) { v = assetsOf(ctx).sprite(j.get<std::string>()); return; }
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
            ctx.fail("expected a sprite name or {\"name\": ..., \"pivot\": [x, y]}");
        // Left unset when the key is absent, so {"name": "x"} gives the same sprite as plain "x".
        std::optional<Vec2> pivot;
        std::optional<float> ppu;
        if (j.contains("pivot")) { Vec2 p; FieldIO<Vec2>::load(j["pivot"], p, ctx); pivot = p; }
        if (j.contains("ppu")) ppu = readNumber(j["ppu"], ctx);
        v = assetsOf(ctx).sprite(j["name"].get<std::string>(), pivot, ppu);
    } catch (const AssetError& e) {
        ctx.fail(e.what());
    }
}

// A reference by name: null, or the name of an asset the loader finds.
template <class Ref, class Load>
static void loadByName(const Json& j, Ref& v, LoadContext& ctx, const char* what, Load load) {
    // Null clears the reference. A value that is neither null nor a string fails before any asset
    // is looked up.
    if (j.is_null()) { v.reset(); return; }
    if (!j.is_string()) ctx.fail(std::string("expected ") + what);
    try {
        v = load(assetsOf(ctx), j.get<std::string>());
    } catch (const AssetError& e) {
        ctx.fail(e.what());
    }
}

void FieldIO<ClipRef>::load(const Json& j, ClipRef& v, LoadContext& ctx) {
    loadByName(j, v, ctx, "a sound name", [](Assets& a, const std::string& n) { return a.clip(n); });
}

void FieldIO<TemplateRef>::load(const Json& j, TemplateRef& v, LoadContext& ctx) {
    loadByName(j, v, ctx, "a template name", [](Assets& a, const std::string& n) { return a.objectTemplate(n); });
}

void FieldIO<AnimRef>::load(const Json& j, AnimRef& v, LoadContext& ctx) {
    loadByName(j, v, ctx, "an animation name", [](Assets& a, const std::string& n) { return a.animation(n); });
}

// Writes what load() accepts: the name, or null for no animation.
Json FieldIO<AnimRef>::dump(const AnimRef& v) { return v ? Json(v->name) : Json(nullptr); }

}  // namespace eng
