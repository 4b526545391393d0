// The kitchen's row of drag hooks: drops on the bowl, the dough or the mould's place.
#include "kitchen/CookingDrag.h"

#include "Engine.h"
#include "frame/StageLooks.h"
#include "render/Sprites.h"
#include "tween/Tween.h"

namespace pizza {

static eng::SceneObject* mouldHint() {
    eng::SceneObject* indicator = eng::find("Indicator");
    return indicator ? indicator->child(0) : nullptr;
}

// While an item is held the hint shows where it goes; the rolling hint is the
// other way round: it shows while the pin waits, so it is never under the pin.
void CookingDrag::onPressed() {
    const std::string& name = sceneObject().name();
    if (name == "roller") showHint(eng::find("DoughIndicator"), false);
    else if (name == "mold") showHint(mouldHint(), true);
    else showHint(eng::find("Indicator"), true);
}

// The rolling pin never drops: its work is its contact with the dough.
bool CookingDrag::inBowlZone(const eng::SceneObject& bowl, eng::Vec3 p) {
    eng::Bounds drawn;
    for (const char* part : {"BowlBack", "BowlFront"})
        if (auto* sr = eng::componentOfType<eng::SpriteRenderer>(bowl.find(part))) {
            eng::Bounds b = sr->bounds();
            if (b.empty) continue;
            drawn.encapsulate(b.min);
            drawn.encapsulate(b.max);
        }
    return !drawn.empty && p.x > drawn.min.x && p.x < drawn.max.x && p.y > drawn.min.y && p.y < drawn.max.y;
}

bool CookingDrag::inDropZone(eng::Vec3 p) {
    eng::SceneObject* b = bowl.get();
    return b && sceneObject().name() != "roller" && inBowlZone(*b, p);
}

// Dropped, the item is the stage's (its script awaits `dropped`): no more
// dragging, no hint.
void CookingDrag::drop() {
    eng::SceneObject* item = &sceneObject();
    eng::tweens().kill(*item);  // its waiting bob, paused by the press, is over
    endDragging();
    showHint(eng::find("Indicator"), false);
    if (item->name() == "mold") showHint(mouldHint(), false);
}

const eng::Color kCannotTakeYet{0.7f, 0.68f, 0.66f, 1};

void lookTakeable(eng::SceneObject& item, bool takeable) {
    for (auto* sr : item.findAllInTree<eng::SpriteRenderer>(true)) {
        eng::Color c = takeable ? eng::Color{1, 1, 1, 1} : kCannotTakeYet;
        sr->color = {c.r, c.g, c.b, sr->color.a};
    }
}

// Let go outside the bowl: it glides back dimmed (a press on it meanwhile
// knocks, its boxes being off), and is takeable again once back.
void CookingDrag::onReleased() {
    lookTakeable(sceneObject(), false);
    showHint(eng::find("Indicator"), false);
    showHint(mouldHint(), false);
    if (sceneObject().name() == "roller") showHint(eng::find("DoughIndicator"), true);
}

void CookingDrag::onReturned() { lookTakeable(sceneObject(), true); }

}  // namespace pizza
