// What a run looks like at the end of a frame, as a list a person can read:
// every scene object with the fields that scene/WorldHash.h hashes (name,
// activity, local transform, sprite, colours, text). Two snapshots name the
// first object and field where two runs part. Depends on core, render and ui.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Math.h"

namespace eng {

class World;

struct ObjectState {
    std::string path;  // "Root/Child/Grandchild", names as they stand
    bool active = false, activeInTree = false;
    Vec3 position, rotation, scale;
    size_t children = 0;
    std::optional<Color> spriteColor;  // of its SpriteRenderer, if any
    std::optional<std::string> sprite; // the sprite's name ("" for none), with a SpriteRenderer
    std::optional<Color> imageColor;   // of its UI Image, if any
    std::optional<std::string> text;   // of its UI Text, if any
    friend bool operator==(const ObjectState&, const ObjectState&) = default;
};

// Every object, depth-first, roots in order.
std::vector<ObjectState> snapshot(World& world);

struct StateDifference {
    std::string object, field, expected, actual;
    std::string describe() const;  // one line
};
// The first object (in snapshot order) and field that differ; none when equal.
std::optional<StateDifference> firstDifference(const std::vector<ObjectState>& expected,
                                               const std::vector<ObjectState>& actual);

nlohmann::json toJson(const std::vector<ObjectState>& s);
// Throws std::runtime_error naming the problem when `j` is not a snapshot.
std::vector<ObjectState> snapshotFromJson(const nlohmann::json& j);

}  // namespace eng
