// The cleaning stage's controller: the tool buttons, each tool in and out as a routine.
#include "stages/Cleaning.h"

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

void Cleaning::reflect(eng::TypeBuilder<Cleaning>& t) {
    t.field("CleaningGrid", &Cleaning::CleaningGrid)
        .field("arrayOfButtons", &Cleaning::arrayOfButtons)
        .field("sponge", &Cleaning::sponge)
        .field("Cloth", &Cleaning::Cloth)
        .field("Duster", &Cleaning::Duster)
        .field("WebAnim", &Cleaning::WebAnim)
        .field("DustAnim", &Cleaning::DustAnim)
        .field("NextBtn", &Cleaning::NextBtn)
        .field("Splash", &Cleaning::Splash)
        .field("ps", &Cleaning::ps)
        .field("SpongeSound", &Cleaning::SpongeSound)
        .field("ClothSound", &Cleaning::ClothSound)
        .field("RubHint", &Cleaning::RubHint)
        .method("buttonPress", &Cleaning::buttonPress)
        .method("afterSponge", &Cleaning::afterSponge)
        .method("afterCloth", &Cleaning::afterCloth)
        .method("afterDuster", &Cleaning::afterDuster)
        .method("nextSceneLoading", &Cleaning::nextSceneLoading);
}

Cleaning* cleaningStage() { return eng::componentOfType<Cleaning>(eng::find("Cleaning")); }

// ---------------------------------------------------------------- buttons

// Locked: not pressable, the button's pictures at half alpha; unlocked: pressable, opaque.
void Cleaning::changingButtonState(eng::Button* tempBtn, bool value, float clr) {
    pizza::changingButtonState(tempBtn, value, clr);
}

eng::Button* Cleaning::button(int select) const {
    return select >= 0 && size_t(select) < arrayOfButtons.size() ? arrayOfButtons[size_t(select)].get() : nullptr;
}

void Cleaning::unlock(int select) { changingButtonState(button(select), true, 1); }

void Cleaning::start() {
    counterForDuster = 0;
    changingButtonState(button(1), false, 0.5f);
    changingButtonState(button(2), false, 0.5f);
}

// ---------------------------------------------------------------- a tool is chosen

eng::SceneObject* Cleaning::toolOf(int select) const {
    switch (select) {
        case 0: return sponge.get();
        case 1: return Duster.get();
        case 2: return Cloth.get();
    }
    return nullptr;
}

void Cleaning::buttonPress(int select) {
    eng::SceneObject* tool = toolOf(select);
    if (!tool) return;
    if (auto* s = sound()) s->playEffect(s->buttonClick);
    changingButtonState(button(select), false, 0.5f);  // never twice in a row
    setShown(CleaningGrid, false);
    startRoutine(bringIn(select));
}

// The tool slides in and is ready to use.
eng::Routine Cleaning::bringIn(int select) {
    co_await eng::tweens().moveX(*toolOf(select), kToolInX, kSlideTime);
    toolArrived(select);
}

void Cleaning::toolArrived(int select) {
    if (eng::SceneObject* hint = RubHint.get()) hint->transform.setPosition(toolOf(select)->transform.position());
    showRubHint(true);
    if (select == 0) {
        sponge->addComponent<CleaningDrag>()->soundtoPlay = SpongeSound;
    } else if (select == 1) {
        Duster->addComponent<CleaningDrag>();
        for (auto& web : WebAnim)
            if (auto* a = eng::componentOfType<eng::Animator>(web.get())) a->setEnabled(true);
    } else {
        Cloth->addComponent<CleaningDrag>()->soundtoPlay = ClothSound;
        if (GameManager::Instance().CleaningCount) setDust(1);
    }
}

void Cleaning::showRubHint(bool shown) { showHint(RubHint.get(), shown); }

void Cleaning::setDust(float alpha) {
    for (auto& d : DustAnim)
        if (auto* sr = eng::componentOfType<eng::SpriteRenderer>(d.get())) sr->color = {1, 1, 1, alpha};
}

// ---------------------------------------------------------------- a tool is done

// One effect of `ps` at random, a cheer and a hit.
void Cleaning::celebrate() { pizza::celebrate(ps.get()); }

eng::TweenRef Cleaning::slideOut(eng::SceneObject* tool) { return eng::tweens().moveX(*tool, kToolOutX, kSlideTime); }

void Cleaning::afterSponge() { startRoutine(spongeDone()); }
void Cleaning::afterCloth() { startRoutine(clothDone()); }

void Cleaning::afterDuster() {
    ++counterForDuster;
    if (counterForDuster == kCobwebs) startRoutine(dusterDone());
}

eng::Routine Cleaning::spongeDone() {
    showRubHint(false);
    celebrate();
    co_await slideOut(sponge.get());
    chooseCloth();
}

// The first cloth pass leads to the duster; the second, over the dust, ends the stage.
eng::Routine Cleaning::clothDone() {
    showRubHint(false);
    celebrate();
    bool second = GameManager::Instance().CleaningCount;
    if (second) setDust(0);
    co_await slideOut(Cloth.get());
    if (second) showNext();
    else chooseDuster();
}

eng::Routine Cleaning::dusterDone() {
    eng::SceneObject* duster = Duster.get();
    // The duster can no longer be pressed; a press in progress gets no release.
    if (auto* drag = duster->getComponent<CleaningDrag>()) eng::destroy(drag);
    if (auto* box = duster->getComponent<eng::BoxCollider>()) eng::destroy(box);
    showRubHint(false);
    celebrate();
    co_await slideOut(duster);
    chooseClothAgain();
}

void Cleaning::chooseCloth() {
    setShown(CleaningGrid, true);
    unlock(2);
}

void Cleaning::chooseDuster() {
    setShown(CleaningGrid, true);
    unlock(1);
}

void Cleaning::chooseClothAgain() {
    setShown(CleaningGrid, true);
    GameManager::Instance().CleaningCount = true;
    unlock(2);
}

void Cleaning::showNext() { setShown(NextBtn, true); }

// ---------------------------------------------------------------- leaving

void Cleaning::nextSceneLoading() { leaveStage(*this, Splash.get(), Destination::straight(scene::Cashier)); }

}  // namespace pizza
