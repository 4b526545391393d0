// What every stage shares: the celebration, the locked and unlocked looks of a
// button, hint sprites, showing and hiding objects, and moving a whole item to
// a draw layer.
#pragma once
#include <string>

#include "core/SceneObject.h"
#include "ui/Ui.h"

namespace eng {
class SpriteRenderer;
}

namespace pizza {

// One particle effect among the children of `ps` (uniformly; the effect may sit
// on the child or below it), a cheer and a hit effect.
void celebrate(eng::SceneObject* ps);

// Locked (value false): not pressable, the button's pictures at alpha `clr`
// (0.5) over its slot, which stays opaque and turns grey (kLockedSlot);
// unlocked: pressable, everything at full colour.
extern const eng::Color kLockedSlot;
void changingButtonState(eng::Button* tempBtn, bool value, float clr);

// A thing on the table that cannot be used yet, or any more (the box top
// before the pizza has settled in the box, the joystick once the forks are
// thrown), is tinted this grey, as the oven's button is while it waits.
inline constexpr eng::Color kLockedThing{0.7f, 0.68f, 0.66f, 1};

// A hint sprite is shown by opaque white and hidden by white at alpha 0.
void showHint(eng::SceneObject* hint, bool shown);

void setShown(const eng::Handle<eng::SceneObject>& h, bool shown);

// The object's sprite, or null (no object, or none on it).
eng::SpriteRenderer* spriteOf(eng::SceneObject* go);
inline eng::SpriteRenderer* spriteOf(const eng::Handle<eng::SceneObject>& h) { return spriteOf(h.get()); }

// Out of view on this screen, whatever its shape: `x` when the item (all its
// sprites) at `x` is already past the camera's edge on that side, else far
// enough out on the same side. For places where items wait or leave to.
float outOfView(const eng::SceneObject& item, float x);
// Moves a waiting item (its x only) to such a place.
void placeOutOfView(eng::SceneObject& item);

// Every sprite of the object and its children onto `layer`.
void setDrawLayer(eng::SceneObject& root, const std::string& layer, bool includeInactive = true);

}  // namespace pizza
