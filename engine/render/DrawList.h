// What the engine hands the renderer each frame: an ordered list of sprites,
// texts and rectangles in screen pixels (origin top-left, y down). The renderer
// draws them in order, back to front, and knows nothing of objects or scenes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/Math.h"

namespace eng {

// Pixels the game writes itself (a paint layer); `version` goes up on each
// change so that the renderer re-uploads at most once per frame.
struct PixelImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, rows top to bottom
    uint64_t version = 0;
};

// A picture: SVG art rasterised at the size it is drawn, or a pixel image.
struct Sprite {
    std::string name;                       // asset name, e.g. "menu/play_button"
    std::shared_ptr<const std::string> svg;  // SVG source, or null
    std::shared_ptr<PixelImage> pixels;      // or pixels
    float widthPx = 0, heightPx = 0;         // natural size in art pixels
    Vec2 pivot{0.5f, 0.5f};                  // 0..1, from the left and from the bottom
    float pixelsPerUnit = 100;               // art pixels per world unit
    uint64_t uid = 0;                        // unique per loaded sprite, for caches
    float worldWidth() const { return widthPx / pixelsPerUnit; }
    float worldHeight() const { return heightPx / pixelsPerUnit; }
};

enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };

struct DrawSprite {
    const Sprite* sprite = nullptr;
    Vec2 at;                 // screen position of the sprite's pivot
    Vec2 size;               // drawn size in screen pixels (negative flips)
    float angle = 0;         // degrees, counter-clockwise as seen on screen
    Color color;
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;    // 0..1; horizontal fills from the left, vertical from the bottom
    // A piece of a sliced sprite: only `part` of the picture (fractions, from
    // the top-left) is drawn, unturned, into the box of `size` whose top-left
    // is `at`. The picture is rasterised once at `whole` (its drawn size), so
    // every piece shares one texture however wide the middle is stretched.
    bool piece = false;
    RectF part{0, 0, 1, 1};
    Vec2 whole;
    // Art made ahead: true when `at` and `angle` say where the picture is
    // drawn now, unflipped (a picture larger than the screen is then made
    // only as far as the screen shows it).
    bool placed = false;
};

enum class Align : uint8_t { Left, Center, Right };

struct DrawText {
    std::string text;
    RectF box;               // screen rectangle the text is laid out in
    float sizePx = 32;
    Color color;
    Color outline{0, 0, 0, 0};
    float outlinePx = 0;
    Align align = Align::Center;
    bool wrap = false;
    float angle = 0;
    Vec2 scale{1, 1};
};

struct DrawRect {
    RectF box;
    Color color;
    float radius = 0;        // rounded corners, screen pixels
};

// Textured triangles: a run of the list's mesh vertices (screen pixels; uv
// (0, 0) is the picture's top-left) and of its indices, counted from the run's
// first vertex.
struct MeshVertex {
    Vec2 at, uv;
};
struct DrawMesh {
    const Sprite* texture = nullptr;
    uint32_t firstVertex = 0, vertexCount = 0;
    uint32_t firstIndex = 0, indexCount = 0;
    Color color;
};

using DrawItem = std::variant<DrawSprite, DrawText, DrawRect, DrawMesh>;

struct DrawList {
    Color clear{0.1f, 0.08f, 0.06f, 1};
    std::vector<DrawItem> items;
    std::vector<MeshVertex> meshVertices;  // what the DrawMesh items point into
    std::vector<int> meshIndices;
    int width = 0, height = 0;  // screen size the list was laid out for

    // A frame's list written over the last frame's: begin() starts it, add()
    // hands out the next item in place of the one there (a text keeps its
    // string's room), end() drops what is left over. A frame shaped like the
    // last allocates nothing. Outside begin() and end(), add() appends.
    void begin() {
        writing_ = true;
        used_ = 0;
        meshVertices.clear();
        meshIndices.clear();
    }
    template <class T>
    T& add();
    void end() {
        if (writing_) items.resize(used_);
        writing_ = false;
    }
    size_t count() const { return writing_ ? used_ : items.size(); }  // items written so far

private:
    bool writing_ = false;
    size_t used_ = 0;
};

template <class T>
T& DrawList::add() {
    if (!writing_ || used_ == items.size()) {
        T& fresh = std::get<T>(items.emplace_back(std::in_place_type<T>));
        used_ = items.size();
        return fresh;
    }
    DrawItem& slot = items[used_++];
    T* old = std::get_if<T>(&slot);
    if (!old) return slot.template emplace<T>();
    if constexpr (std::is_same_v<T, DrawText>) {
        std::string room = std::move(old->text);
        room.clear();
        *old = DrawText{};
        old->text = std::move(room);
    } else {
        *old = T{};
    }
    return *old;
}

}  // namespace eng
