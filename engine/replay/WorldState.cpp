// Snapshots of the world's visible state, for replays.
#include "replay/WorldState.h"

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "core/JsonNumbers.h"
#include "core/World.h"
#include "render/Sprites.h"
#include "ui/Ui.h"

namespace eng {

namespace {

using Json = nlohmann::json;

// Takes the world apart into a flat list of object states, compares two such lists, and carries
// them to and from JSON. snapshot fills one ObjectState per visited object; firstDifference pairs
// two lists by position and prints the differing values with the text overloads. toJson and
// snapshotFromJson share the same short keys, so a key changed in one must change in the other.
// Nothing is kept between calls.
void appendPath(const SceneObject& go, std::string& out) {
    if (go.parent()) {
        // Ancestors are written first, so C under B under A gives "A/B/C". The recursion ends at a
        // root, which gets no leading slash.
        appendPath(*go.parent(), out);
        out += '/';
    }
    out += go.name();
}

// Nine significant digits tell any two different finite floats apart, so unequal values do not
// print alike: 0.1f comes out as 0.100000001.
std::string text(Vec3 v) {
    char b[96];
    std::snprintf(b, sizeof b, "(%.9g, %.9g, %.9g)", v.x, v.y, v.z);
    return b;
}
std::string text(const std::optional<Color>& c) {
    if (!c) return "none";
    char b[112];
    std::snprintf(b, sizeof b, "(%.9g, %.9g, %.9g, %.9g)", c->r, c->g, c->b, c->a);
    return b;
}
// The quotes keep an empty string, printed as "", apart from a missing component, printed as none.
std::string text(const std::optional<std::string>& s) { return s ? "\"" + *s + "\"" : "none"; }
std::string text(bool b) { return b ? "true" : "false"; }
std::string text(size_t n) { return std::to_string(n); }

// A braced list of numbers becomes a JSON array. Widening a float to a double loses nothing, so
// floatFrom can narrow it back to the same value.
Json toJson(Vec3 v) { return {v.x, v.y, v.z}; }
Json toJson(Color c) { return {c.r, c.g, c.b, c.a}; }

// A number that fits a float, or the complaint `what`.
float floatFrom(const Json& j, const char* what) {
    // The bounds are those of a finite float, so the cast below stays within range.
    auto v = jsonNumber(j, -double(FLT_MAX), double(FLT_MAX));
    if (!v) throw std::runtime_error(what);
    return float(*v);
}
Vec3 vec3From(const Json& j) {
    const char* what = "a position, rotation or scale is not three numbers";
    // The shape is checked before the indexing, and one message serves both a wrong count and a
    // wrong element.
    if (!j.is_array() || j.size() != 3) throw std::runtime_error(what);
    return {floatFrom(j[0], what), floatFrom(j[1], what), floatFrom(j[2], what)};
}
Color colorFrom(const Json& j) {
    const char* what = "a colour is not four numbers";
    if (!j.is_array() || j.size() != 4) throw std::runtime_error(what);
    return {floatFrom(j[0], what), floatFrom(j[1], what), floatFrom(j[2], what), floatFrom(j[3], what)};
}

}  // namespace

std::vector<ObjectState> snapshot(World& world) {
    std::vector<ObjectState> out;
    world.forEachObject([&](SceneObject& go) {
        ObjectState s;
        appendPath(go, s.path);
        s.active = go.activeSelf();
        s.activeInTree = go.activeInTree();
        s.position = go.transform.localPosition;
        s.rotation = go.transform.localEulerAngles;
        s.scale = go.transform.localScale;
        s.children = go.childCount();
        if (auto* sr = go.getComponent<SpriteRenderer>()) {
            s.spriteColor = sr->color;
            // A renderer without a sprite gives an empty string, not an unset field, so losing the
            // sprite and losing the renderer are told apart.
            s.sprite = sr->sprite ? sr->sprite->name : std::string();
        }
        if (auto* im = go.getComponent<Image>()) s.imageColor = im->color;
        if (auto* tx = go.getComponent<Text>()) s.text = tx->text;
        out.push_back(std::move(s));
    });
    return out;
}

std::string StateDifference::describe() const {
    return "object \"" + object + "\", " + field + ": " + expected + " recorded, " + actual + " replayed";
}

std::optional<StateDifference> firstDifference(const std::vector<ObjectState>& expected,
                                               const std::vector<ObjectState>& actual) {
    size_t n = std::min(expected.size(), actual.size());
    for (size_t i = 0; i < n; ++i) {
        const ObjectState &e = expected[i], &a = actual[i];
        // Paths come before fields, since fields of two different objects say nothing useful. With
        // A, C recorded and A, B, C replayed, index 1 reports object "C" with "B" in its place.
        if (e.path != a.path) return StateDifference{e.path, "object", "here", "\"" + a.path + "\" in its place"};
        auto differs = [&](const char* field, const auto& x, const auto& y) -> std::optional<StateDifference> {
            if (x == y) return std::nullopt;
            return StateDifference{e.path, field, text(x), text(y)};
        };
        // All ten comparisons run before the loop starts; their order here decides which field is
        // named when several differ.
        for (auto d : {differs("active", e.active, a.active), differs("active in the tree", e.activeInTree, a.activeInTree),
                       differs("position", e.position, a.position), differs("rotation", e.rotation, a.rotation),
                       differs("scale", e.scale, a.scale), differs("children", e.children, a.children),
                       differs("sprite colour", e.spriteColor, a.spriteColor), differs("sprite", e.sprite, a.sprite),
                       differs("image colour", e.imageColor, a.imageColor), differs("text", e.text, a.text)})
            if (d) return d;
    }
    // Reached only when the first n objects agree. With five recorded and four replayed,
    // expected[4] is reported as missing.
    if (expected.size() > n) return StateDifference{expected[n].path, "object", "here", "missing"};
    if (actual.size() > n) return StateDifference{actual[n].path, "object", "missing", "here"};
    return std::nullopt;
}

Json toJson(const std::vector<ObjectState>& s) {
    Json out = Json::array();
    for (const ObjectState& o : s) {
        Json j = {{"p", o.path},
                  {"a", o.active},
                  {"t", o.activeInTree},
                  {"pos", toJson(o.position)},
                  {"rot", toJson(o.rotation)},
                  {"scl", toJson(o.scale)},
                  {"n", o.children}};
        // Unset fields get no key at all; snapshotFromJson reads the absence back as unset.
        if (o.spriteColor) j["sc"] = toJson(*o.spriteColor);
        if (o.sprite) j["s"] = *o.sprite;
        if (o.imageColor) j["ic"] = toJson(*o.imageColor);
        if (o.text) j["txt"] = *o.text;
        out.push_back(std::move(j));
    }
    return out;
}

std::vector<ObjectState> snapshotFromJson(const Json& j) {
    if (!j.is_array()) throw std::runtime_error("a snapshot is not a list of objects");
    std::vector<ObjectState> out;
    for (const auto& o : j) {
        if (!o.is_object()) throw std::runtime_error("an object of a snapshot is not a JSON object");
        ObjectState s;
        // The catch below rewords only the JSON library's exceptions, from at() and get(). The
        // runtime_errors thrown in here already name their problem and pass through.
        try {
            s.path = o.at("p").get<std::string>();
            s.active = o.at("a").get<bool>();
            s.activeInTree = o.at("t").get<bool>();
            s.position = vec3From(o.at("pos"));
            s.rotation = vec3From(o.at("rot"));
            s.scale = vec3From(o.at("scl"));
            // The lower bound of zero keeps the cast to size_t from turning a negative count into
            // a huge one.
            auto children = jsonWhole(o.at("n"), 0, INT32_MAX);
            if (!children) throw std::runtime_error("an object of a snapshot has no count of children");
            s.children = size_t(*children);
            // The contains test is needed: operator[] on a const JSON object must not be given a
            // key that is absent.
            if (o.contains("sc")) s.spriteColor = colorFrom(o["sc"]);
            if (o.contains("s")) s.sprite = o["s"].get<std::string>();
            if (o.contains("ic")) s.imageColor = colorFrom(o["ic"]);
            if (o.contains("txt")) s.text = o["txt"].get<std::string>();
        } catch (const nlohmann::json::exception&) {
            throw std::runtime_error("an object of a snapshot lacks a field or has one of the wrong kind");
        }
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace eng
