// Scene and template files are data: objects, their components and field
// values, references by object path, and nested templates.
//
//   {"objects": [
//     {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
//      "components": [{"type": "Camera", "orthographicSize": 3.4}]},
//     {"name": "Menu", "components": [{"type": "MainMenu", "Splash": "Canvas/Splash"}],
//      "children": [ ... ]},
//     {"template": "common/Curtain", "name": "Splash", "position": [0, 0]}
//   ]}
//
// Object keys: name, tag, active, position, rotation (euler degrees), scale,
// components, children; or "template" plus overrides of name, tag, active,
// position, rotation and scale. A component is {"type": Name, "enabled": bool,
// field: value...}. References are paths of names from the file's roots (in a
// template: from the template's root, "" being the root itself).
// A scene may also set "gravity2D": [x, y], the pull on its 2D bodies in world
// units per second squared (default [0, -9.81]).
// Every problem is an AssetError naming the file and the place.
#pragma once
#include <string>

#include "core/World.h"
#include "scene/Assets.h"

namespace eng {

// What a scene file sets for the whole scene.
struct SceneSettings {
    Vec2 gravity2D{0, -9.81f};
};

class SceneLoader {
public:
    // Objects inside objects (templates included) go at most this deep; the
    // game's own scenes go 6 or 7 deep.
    static constexpr int kMaxNesting = 64;
    SceneLoader(World& world, Assets& assets) : world_(world), assets_(assets) {}
    // Creates the scene file's objects; they wake once all fields are set.
    SceneSettings loadScene(const std::string& relPath);
    // Creates a copy of a template at a world position, as a root object.
    SceneObject* copy(const Template& tmpl, Vec3 position, SceneObject* parent = nullptr);
    // The same, at the position written in the template itself.
    SceneObject* copyInPlace(const Template& tmpl, SceneObject* parent = nullptr);

private:
    World& world_;
    Assets& assets_;
};

// A picture that copies of a template hold in a field, with the scale the
// template writes above it; `ui`: held on a UI element (drawn at the canvas's
// scale), else in the world.
struct TemplatePicture {
    SpriteRef sprite;
    Vec3 scale{1, 1, 1};
    bool ui = false;
};
// Every picture the objects of a template hold in their fields, and those of
// the templates they copy or hold in turn: what art made ahead for a scene
// needs of the copies it will make. A name that is not a picture is left out
// (the copy's own load reports it).
std::vector<TemplatePicture> picturesOf(const Template& tmpl, Assets& assets);

// Copies a live object and its subtree: components with all their fields;
// references into the copied subtree point at the copies, others are kept.
SceneObject* copyObject(World& world, const SceneObject& source, SceneObject* parent);

// Every field of every component of an object and its children, for tests and debugging.
Json dumpObject(const SceneObject& go);

}  // namespace eng
