// Small value types shared by the whole engine: vectors, colours, rectangles.
// Plain aggregates, no dependencies.
#pragma once
#include <algorithm>
#include <cmath>

namespace eng {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
    // Exact comparison, with no tolerance: two points reached by different sums can differ in the
    // last bit and count as unequal.
    friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
    friend bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    Vec2 xy() const { return {x, y}; }
};

inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
// t is not clamped, so values outside 0..1 run past the ends: from 2 to 6 with t = 1.5 gives 8.
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color p, Color q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }
    // Tints channel by channel, alpha included. The default colour, all ones, leaves the other
    // operand unchanged.
    friend Color operator*(Color p, Color q) { return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a}; }
};
inline Color lerp(Color p, Color q, float t) {
    return {lerp(p.r, q.r, t), lerp(p.g, q.g, t), lerp(p.b, q.b, t), lerp(p.a, q.a, t)};
}

// Axis-aligned box in world units (3D: colliders and sprite bounds share it).
struct Bounds {
    Vec3 min, max;
    // While this is set, min and max hold no real extent. center() and size() do not look at it
    // and return zeros for a fresh box, so callers that care must test it first.
    bool empty = true;
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    bool contains(Vec3 p) const {
        return !empty && p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
               p.z <= max.z;
    }
    // Boxes that only touch count as intersecting. Depth counts too: two flat boxes at different z
    // do not meet, however much they overlap in x and y.
    bool intersects(const Bounds& o) const {
        return !empty && !o.empty && min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y &&
               max.y >= o.min.y && min.z <= o.max.z && max.z >= o.min.z;
    }
    void encapsulate(Vec3 p) {
        // The first point replaces the zero corners; merging with them would pull the origin into
        // the box. Adding (5, 5, 0) and then (7, 3, 0) gives min (5, 3, 0) and max (7, 5, 0).
        if (empty) { min = max = p; empty = false; return; }
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
};

struct RectF {
    float x = 0, y = 0, w = 0, h = 0;  // top-left origin, screen pixels
    // The right and bottom edges are excluded, so a point on the border of two adjoining
    // rectangles belongs to one only. With x = 0 and w = 10, 9.9 is inside and 10 is not; zero
    // width or height contains nothing.
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

constexpr float kDegToRad = 3.14159265358979f / 180.f;

// The trigonometry the game's motion is made of. The C libraries of the
// desktop and the browser round sin and cos differently in the last bit, and
// one bit is enough for a run to go its own way; these use only +, -, *, / and
// sqrt, which every platform rounds alike, so a run record replays to the same
// world on both. Game and engine code call these, never std::sin and friends
// (add a function here before using another of the C library's).
double sin(double x);
double cos(double x);
inline float sin(float x) { return float(sin(double(x))); }
inline float cos(float x) { return float(cos(double(x))); }
inline float hypot(float x, float y) { return float(std::sqrt(double(x) * x + double(y) * y)); }

}  // namespace eng
