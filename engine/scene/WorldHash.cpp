// FNV-1a over the objects depth-first, roots in order, inactive ones included.
#include "scene/WorldHash.h"

#include <cstdio>
#include <cstring>

#include "core/World.h"
#include "render/Sprites.h"
#include "ui/Ui.h"

namespace eng {

namespace {

// Folds the world's visible state into one 64-bit number. worldHash feeds each object's values
// through a single Fnv in a fixed sequence, so the order of the calls is part of the result.
// Numbers go in as raw bytes, so 0.0 and -0.0 give different hashes.
struct Fnv {
    uint64_t h = 0xcbf29ce484222325ull;
    void bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
    }
    void text(const std::string& s) {
        // The length goes first, so "ab" then "c" differs from "a" then "bc".
        uint64_t n = s.size();
        bytes(&n, sizeof n);
        bytes(s.data(), s.size());
    }
    void number(float f) { bytes(&f, sizeof f); }
    void vec(Vec3 v) { number(v.x); number(v.y); number(v.z); }
    void color(Color c) { number(c.r); number(c.g); number(c.b); number(c.a); }
    void flag(bool b) { unsigned char c = b ? 1 : 0; bytes(&c, 1); }
};

}  // namespace

uint64_t worldHash(World& world) {
    Fnv f;
    world.forEachObject([&](SceneObject& go) {
        f.text(go.name());
        f.flag(go.activeSelf());
        f.flag(go.activeInTree());
        f.vec(go.transform.localPosition);
        f.vec(go.transform.localEulerAngles);
        f.vec(go.transform.localScale);
        if (auto* sr = go.getComponent<SpriteRenderer>()) {
            f.color(sr->color);
            // A missing sprite counts as an empty name, adding just its zero length.
            f.text(sr->sprite ? sr->sprite->name : std::string());
        }
        if (auto* im = go.getComponent<Image>()) f.color(im->color);
        if (auto* tx = go.getComponent<Text>()) f.text(tx->text);
        // The child count brings the shape of the tree into the hash.
        uint64_t children = go.childCount();
        f.bytes(&children, sizeof children);
    });
    return f.h;
}

std::string worldHashText(World& world) {
    // Sixteen digits and the terminating zero.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(worldHash(world)));
    return buf;
}

}  // namespace eng
