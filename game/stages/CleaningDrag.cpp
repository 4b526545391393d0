// The cleaning tools' drag: scrubbing by moving contact.
#include "stages/CleaningDrag.h"
#include "Shared.h"

#include "Engine.h"
#include "frame/GameManager.h"
#include "frame/SoundManager.h"
#include "render/Sprites.h"
#include "stages/Cleaning.h"

namespace pizza {

void CleaningDrag::reflect(eng::TypeBuilder<CleaningDrag>& t) {
    reflectSkeleton(t);
    t.field("soundtoPlay", &CleaningDrag::soundtoPlay);
}

// The layers are found by name at every step; their sprites stay white.
static eng::SpriteRenderer* layer(const char* name) { return eng::componentOfType<eng::SpriteRenderer>(eng::find(name)); }
static float alphaOf(const char* name) { return layer(name)->color.a; }
static void setAlpha(const char* name, float a) { layer(name)->color = {1, 1, 1, a}; }

void CleaningDrag::pressSound() {
    if (auto* s = sound(); s && soundtoPlay) s->playLoop(soundtoPlay);
}

void CleaningDrag::onPressed() {
    if (Cleaning* s = stage.get()) s->showRubHint(false);
}

void CleaningDrag::onReleased() {
    if (auto* s = sound()) s->stopLoop();
    if (Cleaning* s = stage.get()) s->showRubHint(true);
}

void CleaningDrag::onDragged(eng::Vec3 p) {
    const std::string& tool = sceneObject().name();
    if (tool == "Sponge") soap();
    else if (tool == "Cloth") runState().game.CleaningCount ? dust(p) : wipe();
}

// Each test reads the alpha before this step changes it: a pass ends on the
// first step that finds its limit already reached.
void CleaningDrag::soap() {
    float a = alphaOf("WashLayer");
    if (a < 1) {
        setAlpha("WashLayer", a + kRate * eng::deltaTime());
        return;
    }
    setAlpha("WashLayer", 1);
    finishPass();
    if (Cleaning* s = stage.get()) s->toolFinished();
}

void CleaningDrag::wipe() {
    static constexpr const char* kLayers[] = {"WashLayer", "DrakLayer"};
    if (alphaOf("WashLayer") > 0) {
        float step = kRate * eng::deltaTime();
        for (const char* l : kLayers) setAlpha(l, alphaOf(l) - step);
        return;
    }
    for (const char* l : kLayers) setAlpha(l, 0);
    finishPass();
    if (Cleaning* s = stage.get()) s->toolFinished();
}

// The second pass works only while the cloth is over the dust.
void CleaningDrag::dust(eng::Vec3) {
    if (!layer("DustLayer")->bounds().contains(transform().position())) return;
    float d = alphaOf("DustLayer");
    if (d > 0) {
        setAlpha("DustLayer", d - kRate * eng::deltaTime());
        return;
    }
    setAlpha("DustLayer", 0);
    finishPass();
    if (Cleaning* s = stage.get()) s->toolFinished();
}

void CleaningDrag::finishPass() {
    if (auto* s = sound()) s->stopLoop();
    endDragging();
}

}  // namespace pizza
