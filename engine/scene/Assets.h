// The game's assets, read through the platform and cached by name:
//   sprites/<name>.svg (or .png)   scenes/<name>.json   templates/<name>.json
//   sounds/<name>.wav    anims/<name>.json    scenes/build.json
//   game.json            the game's name and its draw layers
// A malformed asset throws AssetError naming the file and the place.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/Reflect.h"
#include "platform/Platform.h"
#include "render/DrawList.h"

namespace eng {

struct AudioClip {
    std::string name;
    ClipId id = -1;
    float length = 0;
    // The file is still on its way (Platform::assetsComing): the clip plays
    // nothing, and its length is not known, until it is in.
    bool coming = false;
};

// A template: one object tree kept as data, copied by copy().
struct Template {
    std::string name;
    std::string file;
    Json data;
};

struct AnimationClip;  // anim/Animation.h

// What game.json says of the game: its name (the window's title) and its draw
// layers, back to front. Without the file: no name and the one layer "Default".
struct GameInfo {
    std::string name;
    std::vector<std::string> drawLayers{"Default"};
    int layerIndex(const std::string& layer) const;  // -1: not a draw layer of the game
};

using SpriteRef = std::shared_ptr<const Sprite>;
using ClipRef = std::shared_ptr<const AudioClip>;
using TemplateRef = std::shared_ptr<const Template>;
using AnimRef = std::shared_ptr<const AnimationClip>;

class Assets {
public:
    explicit Assets(Platform& platform) : platform_(platform) {}

    // A sprite by name; pivot and pixels-per-unit may be overridden per use.
    SpriteRef sprite(const std::string& name, std::optional<Vec2> pivot = {}, std::optional<float> ppu = {});
    ClipRef clip(const std::string& name);
    // Loads the clips whose files were on their way once the platform has
    // them all; true when some came in.
    bool takeArrivedClips();
    TemplateRef objectTemplate(const std::string& name);
    AnimRef animation(const std::string& name);
    // game.json, read once; AssetError when it is malformed.
    const GameInfo& game();
    // Parsed JSON of a file; AssetError when it is not valid JSON.
    Json json(const std::string& relPath);
    // The same for a scene file, parsed once and kept while scenes are kept
    // (then lossless pictures are kept too, not read again at each load).
    std::shared_ptr<const Json> sceneJson(const std::string& relPath);
    void keepParsedScenes(bool on) {
        keepScenes_ = on;
        if (!on) parsedScenes_.clear();
    }
    bool exists(const std::string& relPath);
    std::optional<std::vector<uint8_t>> read(const std::string& relPath) { return platform_.readAsset(relPath); }
    // A sprite made of pixels the game writes (paint layers).
    SpriteRef pixelSprite(const std::string& name, int w, int h, Vec2 pivot, float ppu);

    static Vec2 svgSize(const std::string& svg);  // width/height of the root element; {0,0} if absent
    // Why a picture's text is not a whole SVG document (a file cut short, a tag
    // left open or closed out of turn), as {byte, problem}; nullopt when it is whole.
    static std::optional<std::pair<size_t, std::string>> svgProblem(const std::string& svg);

private:
    // sprites/<name>.png as pixels; null when there is no such file.
    SpriteRef picture(const std::string& name, Vec2 pivot, float ppu);
    Platform& platform_;
    // A sprite is one name at one pivot and scale, told apart by their exact
    // values (found without making a text of them).
    struct SpriteKey {
        std::string name;
        uint32_t pivotX, pivotY, ppu;
    };
    struct SpriteKeyView {
        std::string_view name;
        uint32_t pivotX, pivotY, ppu;
        SpriteKeyView(std::string_view n, uint32_t x, uint32_t y, uint32_t p) : name(n), pivotX(x), pivotY(y), ppu(p) {}
        SpriteKeyView(const SpriteKey& k) : name(k.name), pivotX(k.pivotX), pivotY(k.pivotY), ppu(k.ppu) {}
    };
    struct SpriteKeyLess {
        using is_transparent = void;
        bool operator()(SpriteKeyView a, SpriteKeyView b) const {
            return std::tie(a.name, a.pivotX, a.pivotY, a.ppu) < std::tie(b.name, b.pivotX, b.pivotY, b.ppu);
        }
    };
    std::map<SpriteKey, SpriteRef, SpriteKeyLess> sprites_;
    std::map<SpriteKey, std::weak_ptr<const Sprite>, SpriteKeyLess> pictures_;  // lossless pictures, while held
    std::map<std::string, ClipRef> clips_;
    std::vector<std::weak_ptr<AudioClip>> comingClips_;  // held by whoever named them
    std::map<std::string, std::weak_ptr<const AudioClip>> heldClips_;  // while held
    std::map<std::string, TemplateRef> templates_;
    std::map<std::string, AnimRef> anims_;
    struct SvgFile {
        std::shared_ptr<const std::string> text;
        Vec2 size;  // read once, when the file is first read
    };
    std::map<std::string, SvgFile> svgFiles_;
    bool keepScenes_ = false;
    std::map<std::string, std::shared_ptr<const Json>> parsedScenes_;
    std::optional<GameInfo> game_;
    uint64_t nextUid_ = 1;
};

// Asset references in component fields: a name, or {"name": ..., "pivot": [x, y], "ppu": n}.
template <>
struct FieldIO<SpriteRef> {
    static void load(const Json& j, SpriteRef& v, LoadContext& ctx);
    static Json dump(const SpriteRef& v) { return v ? Json(v->name) : Json(nullptr); }
    static void copy(SpriteRef& d, const SpriteRef& s, const RemapTable&) { d = s; }
    static void art(const SpriteRef& v, std::vector<const Sprite*>& out) {
        if (v) out.push_back(v.get());
    }
};
template <>
struct FieldIO<ClipRef> {
    static void load(const Json& j, ClipRef& v, LoadContext& ctx);
    static Json dump(const ClipRef& v) { return v ? Json(v->name) : Json(nullptr); }
    static void copy(ClipRef& d, const ClipRef& s, const RemapTable&) { d = s; }
};
template <>
struct FieldIO<TemplateRef> {
    static void load(const Json& j, TemplateRef& v, LoadContext& ctx);
    static Json dump(const TemplateRef& v) { return v ? Json(v->name) : Json(nullptr); }
    static void copy(TemplateRef& d, const TemplateRef& s, const RemapTable&) { d = s; }
    static void templates(const TemplateRef& v, std::vector<const Template*>& out) {
        if (v) out.push_back(v.get());
    }
};
template <>
struct FieldIO<AnimRef> {
    static void load(const Json& j, AnimRef& v, LoadContext& ctx);
    static Json dump(const AnimRef& v);
    static void copy(AnimRef& d, const AnimRef& s, const RemapTable&) { d = s; }
};

}  // namespace eng
