// The cleaning stage's controller: the tool buttons, each tool in and out as a routine.
#include "stages/_9Cleaning.h"

#include "Engine.h"
#include "anim/Animation.h"
#include "core/Random.h"
#include "frame/GameManager.h"
#include "frame/LeaveStage.h"
#include "frame/SoundManager.h"
#include "frame/StageLooks.h"
#include "physics/Physics.h"
#include "render/Particles.h"
#include "render/Sprites.h"
#include "scene/SceneManager.h"
#include "stages/CleaningDrag.h"
#include "tween/Tween.h"

namespace pizza {

void _9Cleaning::reflect(eng::TypeBuilder<_9Cleaning>& t) {
    t.field("CleaningGrid", &_9Cleaning::CleaningGrid)
        .field("arrayOfButtons", &_9Cleaning::arrayOfButtons)
        .field("sponge", &_9Cleaning::sponge)
        .field("Cloth", &_9Cleaning::Cloth)
        .field("Duster", &_9Cleaning::Duster)
        .field("WebAnim", &_9Cleaning::WebAnim)
        .field("DustAnim", &_9Cleaning::DustAnim)
        .field("NextBtn", &_9Cleaning::NextBtn)
        .field("Splash", &_9Cleaning::Splash)
        .field("ps", &_9Cleaning::ps)
        .field("SpongeSound", &_9Cleaning::SpongeSound)
        .field("ClothSound", &_9Cleaning::ClothSound)
        .field("RubHint", &_9Cleaning::RubHint)
        .method("ButtonPress", &_9Cleaning::ButtonPress)
        .method("AfterSponge", &_9Cleaning::AfterSponge)
        .method("AfterCloth", &_9Cleaning::AfterCloth)
        .method("AfterDuster", &_9Cleaning::AfterDuster)
        .method("NextSceneLoading", &_9Cleaning::NextSceneLoading);
}

_9Cleaning* cleaningStage() { return eng::componentOfType<_9Cleaning>(eng::find("Cleaning")); }

// ---------------------------------------------------------------- buttons

// Locked: not pressable, the button's pictures at half alpha; unlocked: pressable, opaque.
void _9Cleaning::changingButtonState(eng::Button* tempBtn, bool value, float clr) {
    // The qualified name reaches the free function; unqualified, the call would find this member
    // again and recurse without end.
    pizza::changingButtonState(tempBtn, value, clr);
}

// A number outside the list gives null instead of reading past its end: with three buttons, 3 and
// -1 both do.
eng::Button* _9Cleaning::button(int select) const {
    return select >= 0 && size_t(select) < arrayOfButtons.size() ? arrayOfButtons[size_t(select)].get() : nullptr;
}

void _9Cleaning::unlock(int select) { changingButtonState(button(select), true, 1); }

// Only button 0, the sponge's, is left as the scene has it, which forces the order to begin with
// the sponge.
void _9Cleaning::start() {
    counterForDuster = 0;
    changingButtonState(button(1), false, 0.5f);
    changingButtonState(button(2), false, 0.5f);
}

// ---------------------------------------------------------------- a tool is chosen

eng::SceneObject* _9Cleaning::toolOf(int select) const {
    // The numbers follow the order of the buttons in `arrayOfButtons`, not the order of use: the
    // cloth is 2 although it comes before the duster, 1.
    switch (select) {
        case 0: return sponge.get();
        case 1: return Duster.get();
        case 2: return Cloth.get();
    }
    return nullptr;
}

// An unknown number or a missing tool returns before anything has changed, so the grid stays
// usable. Otherwise the grid is hidden for as long as the tool is out, and one of the choose
// methods shows it again.
void _9Cleaning::ButtonPress(int select) {
    eng::SceneObject* tool = toolOf(select);
    if (!tool) return;
    if (auto* s = sound()) s->PlayEffect(s->buttonClick);
    changingButtonState(button(select), false, 0.5f);  // never twice in a row
    setShown(CleaningGrid, false);
    startRoutine(bringIn(select));
}

// The tool slides in and is ready to use.
eng::Routine _9Cleaning::bringIn(int select) {
    // The tool is not tested here because `ButtonPress` has already found it. Waiting for the
    // slide keeps the tool from being dragged while the tween still moves it.
    co_await eng::tweens().moveX(*toolOf(select), kToolInX, kSlideTime);
    toolArrived(select);
}

// Runs after the slide, so the hint is placed at the tool's resting position.
void _9Cleaning::toolArrived(int select) {
    if (eng::SceneObject* hint = RubHint.get()) hint->transform.setPosition(toolOf(select)->transform.position());
    showRubHint(true);
    if (select == 0) {
        sponge->addComponent<CleaningDrag>()->soundtoPlay = SpongeSound;
    } else if (select == 1) {
        // Unlike the other two tools the duster is given no rubbing sound here, and its arrival is
        // what sets the cobweb animators going.
        Duster->addComponent<CleaningDrag>();
        for (auto& web : WebAnim)
            if (auto* a = eng::componentOfType<eng::Animator>(web.get())) a->setEnabled(true);
    } else {
        Cloth->addComponent<CleaningDrag>()->soundtoPlay = ClothSound;
        // The flag is set by `chooseClothAgain`, so on the first cloth pass the dust stays as it
        // was, and on the second it appears together with the cloth.
        if (GameManager::Instance().CleaningCount) setDust(1);
    }
}

void _9Cleaning::showRubHint(bool shown) { showHint(RubHint.get(), shown); }

// White leaves the sprite's own colours as they are; only the alpha changes, 1 to show the dust
// and 0 to hide it.
void _9Cleaning::setDust(float alpha) {
    for (auto& d : DustAnim)
        if (auto* sr = eng::componentOfType<eng::SpriteRenderer>(d.get())) sr->color = {1, 1, 1, alpha};
}

// ---------------------------------------------------------------- a tool is done

// One effect of `ps` at random, a cheer and a hit.
void _9Cleaning::celebrate() { pizza::celebrate(ps.get()); }

// Returns the tween so that the routines can wait for it before they offer the next step.
eng::TweenRef _9Cleaning::slideOut(eng::SceneObject* tool) { return eng::tweens().moveX(*tool, kToolOutX, kSlideTime); }

void _9Cleaning::AfterSponge() { startRoutine(spongeDone()); }
void _9Cleaning::AfterCloth() { startRoutine(clothDone()); }

void _9Cleaning::AfterDuster() {
    ++counterForDuster;
    // Tested for equality so that the routine starts once: calls 1 and 2 only count, call 3 starts
    // it, and a further call would do nothing.
    if (counterForDuster == kCobwebs) startRoutine(dusterDone());
}

eng::Routine _9Cleaning::spongeDone() {
    showRubHint(false);
    celebrate();
    co_await slideOut(sponge.get());
    chooseCloth();
}

// The first cloth pass leads to the duster; the second, over the dust, ends the stage.
eng::Routine _9Cleaning::clothDone() {
    showRubHint(false);
    celebrate();
    // Read once before the slide, so the dust and the step that follows go by the same answer.
    bool second = GameManager::Instance().CleaningCount;
    if (second) setDust(0);
    co_await slideOut(Cloth.get());
    if (second) showNext();
    else chooseDuster();
}

eng::Routine _9Cleaning::dusterDone() {
    // Drag and collider are removed before the slide out, so a duster still held cannot pull
    // against the tween.
    eng::SceneObject* duster = Duster.get();
    // The duster can no longer be pressed; a press in progress gets no release.
    if (auto* drag = duster->getComponent<CleaningDrag>()) eng::destroy(drag);
    if (auto* box = duster->getComponent<eng::BoxCollider>()) eng::destroy(box);
    showRubHint(false);
    celebrate();
    co_await slideOut(duster);
    chooseClothAgain();
}

void _9Cleaning::chooseCloth() {
    setShown(CleaningGrid, true);
    unlock(2);
}

void _9Cleaning::chooseDuster() {
    setShown(CleaningGrid, true);
    unlock(1);
}

// The flag has to be set before the cloth can be chosen: `toolArrived` reads it to show the dust
// and `clothDone` to end the stage instead of offering the duster again.
void _9Cleaning::chooseClothAgain() {
    setShown(CleaningGrid, true);
    GameManager::Instance().CleaningCount = true;
    unlock(2);
}

// The tool grid is not shown again here, so the next button is the only thing offered.
void _9Cleaning::showNext() { setShown(NextBtn, true); }

// ---------------------------------------------------------------- leaving

void _9Cleaning::NextSceneLoading() { leaveStage(*this, Splash.get(), Destination::straight(scene::Cashier)); }

}  // namespace pizza
