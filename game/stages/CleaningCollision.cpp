// A cobweb fading under the duster.
#include "stages/CleaningCollision.h"

#include "Engine.h"
#include "frame/SoundManager.h"
#include "physics/Physics.h"
#include "render/Sprites.h"
#include "stages/Cleaning.h"

namespace pizza {

void CleaningCollision::reflect(eng::TypeBuilder<CleaningCollision>& t) {
    t.field("DusterSound", &CleaningCollision::DusterSound);
}

// The match is on the object's exact name, so a renamed duster would neither fade a cobweb nor
// sound.
static bool isDuster(const eng::Collider& other) { return other.sceneObject().name() == "Duster"; }

void CleaningCollision::onTriggerEnter(eng::Collider& other) {
    if (!isDuster(other)) return;
    if (auto* s = sound()) s->playLoop(DusterSound);
}

// Each step tests the alpha before lowering it, so the step that takes it to zero or just below
// still returns, and the next step in contact does the finishing. Half a second of contact takes
// an opaque web to 0.75; lifting the duster keeps that value for the next touch.
void CleaningCollision::onTriggerStay(eng::Collider& other) {
    if (!isDuster(other)) return;
    auto* sr = sceneObject().getComponent<eng::SpriteRenderer>();
    float c = sr->color.a;
    if (c > 0) {
        sr->color = {1, 1, 1, c - kRate * eng::Physics::kFixedStep};
        return;
    }
    // Gone: it reports once, then the object is off for the rest of the stage.
    if (auto* box = sceneObject().getComponent<eng::BoxCollider>()) box->setEnabled(false);
    // Stopped here rather than left to onTriggerExit, as the web goes off while the duster is
    // still on it.
    if (auto* s = sound()) s->stopLoop();
    if (Cleaning* s = stage.get()) s->cobwebDusted();
    sceneObject().setActive(false);
}

void CleaningCollision::onTriggerExit(eng::Collider& other) {
    if (!isDuster(other)) return;
    if (auto* s = sound()) s->stopLoop();
}

}  // namespace pizza
