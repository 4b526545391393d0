// The cleaning stage's controller: the stage as one script, the tools in their order.
#include "stages/Cleaning.h"

#include <algorithm>
#include "Shared.h"

#include "Engine.h"
#include "anim/Animation.h"
#include "core/Random.h"
#include "frame/GameManager.h"
#include "frame/LeaveStage.h"
#include "frame/SoundManager.h"
#include "frame/StageLooks.h"
#include "physics/Physics.h"
#include "render/Camera.h"
#include "render/Particles.h"
#include "render/Sprites.h"
#include "scene/SceneManager.h"
#include "stages/CleaningCollision.h"
#include "stages/CleaningDrag.h"
#include "tween/Tween.h"
#include "ui/Ui.h"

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
        .field("checklistTicks", &Cleaning::checklistTicks)
        .field("notYet", &Cleaning::notYet)
        .field("stepRing", &Cleaning::stepRing)
        .field("stepFill", &Cleaning::stepFill)
        .field("washLayer", &Cleaning::washLayer);
}


// ---------------------------------------------------------------- the stage

// Sponge, cloth, duster, then the cloth again over the dust the duster shook
// down; each tool is offered on the grid, slides in, works, and slides out
// with a cheer. Once the duster has been used (on this visit or an earlier one
// of the run), the cloth pass is the one over the dust and ends the stage.
eng::Routine Cleaning::play() {
    lock(kDuster);
    lock(kCloth);

    co_await eng::pressed(*button(kSponge));
    co_await takeTool(kSponge);
    toolArrived(kSponge);
    co_await toolDone;
    stepDone(0);
    co_await putAway(kSponge);

    offer(kCloth);
    co_await eng::pressed(*button(kCloth));
    co_await takeTool(kCloth);
    toolArrived(kCloth);
    co_await toolDone;
    stepDone(1);
    if (!runState().game.CleaningCount) {
        co_await putAway(kCloth);

        offer(kDuster);
        co_await eng::pressed(*button(kDuster));
        co_await takeTool(kDuster);
        toolArrived(kDuster);
        co_await toolDone;  // the third cobweb
        stepDone(2);
        co_await putAway(kDuster);

        runState().game.CleaningCount = true;
        offer(kCloth);
        co_await eng::pressed(*button(kCloth));
        co_await takeTool(kCloth);
        toolArrived(kCloth);
        co_await toolDone;
        stepDone(3);
    }
    co_await putAway(kCloth);

    setShown(NextBtn, true);
    co_await eng::pressed(NextBtn.get());
    leaveStage(*this, Splash.get(), Destination::straight(scene::Cashier));
}

void Cleaning::start() {
    for (CleaningCollision* web : world().all<CleaningCollision>()) web->stage = eng::Handle<Cleaning>(this);
    counterForDuster = 0;
    for (auto& t : checklistTicks) setShown(t, false);
    // The dusting and its wipe were done on an earlier visit.
    if (runState().game.CleaningCount) {
        stepDone(2);
        stepDone(3);
    }
    startRoutine(play());
}

// The checklist on the wall: the step's tick.
void Cleaning::stepDone(int step) {
    if (step >= 0 && size_t(step) < checklistTicks.size()) setShown(checklistTicks[size_t(step)], true);
}

// ---------------------------------------------------------------- the grid

eng::Button* Cleaning::button(int select) const {
    return select >= 0 && size_t(select) < arrayOfButtons.size() ? arrayOfButtons[size_t(select)].get() : nullptr;
}

// Locked: not pressable, the button's pictures at half alpha; offered: the grid
// shows with the button pressable and opaque.
void Cleaning::lock(int select) { changingButtonState(button(select), false, 0.5f); }

void Cleaning::offer(int select) {
    setShown(CleaningGrid, true);
    changingButtonState(button(select), true, 1);
}

// ---------------------------------------------------------------- a tool in use

eng::SceneObject* Cleaning::toolOf(int select) const {
    switch (select) {
        case kSponge: return sponge.get();
        case kDuster: return Duster.get();
        case kCloth: return Cloth.get();
    }
    return nullptr;
}

// The tool's button was pressed: never twice in a row; the tool slides in.
eng::TweenRef Cleaning::takeTool(int select) {
    if (auto* s = sound()) s->playEffect(s->buttonClick);
    lock(select);
    setShown(CleaningGrid, false);
    startRoutine(knocksWhileSliding(eng::Handle<eng::SceneObject>(toolOf(select))));
    return eng::tweens().moveX(*toolOf(select), kToolInX, kSlideTime);
}

// On its way in the tool cannot be taken yet: a press on it knocks. Once it
// can be dragged, the press is the drag's.
eng::Routine Cleaning::knocksWhileSliding(eng::Handle<eng::SceneObject> tool) {
    for (;;) {
        auto* box = eng::componentOfType<eng::BoxCollider>(tool.get());
        if (!box || tool->getComponent<CleaningDrag>()) co_return;
        co_await box->pressedOn;
        if (!tool || tool->getComponent<CleaningDrag>()) co_return;
        shaken_ = tool;
        toolShake_.knock(notYet);
    }
}

void Cleaning::update() {
    if (eng::SceneObject* t = shaken_.get()) toolShake_.step(t->transform, eng::deltaTime());
    placeStepRing();
    if (!rubShown_ || inUse_ < 0) return;
    rubWaited_ += eng::deltaTime();
    if (rubWaited_ < kHintWait) return;
    if (eng::SceneObject* hint = RubHint.get())
        if (auto spot = dirtLeft()) hint->transform.setPosition({spot->x, spot->y, toolRest_.z});
}

// Where the tool in use still has work in one spot: for the duster the cobweb
// with the most left (the first of them on a tie), for the cloth's pass over
// the dust the middle of the dust.
std::optional<eng::Vec3> Cleaning::dirtLeft() {
    if (inUse_ == kDuster) {
        std::optional<eng::Vec3> spot;
        float most = 0;
        for (CleaningCollision* web : world().all<CleaningCollision>()) {
            if (!web->isActiveAndEnabled()) continue;
            auto* sr = web->sceneObject().getComponent<eng::SpriteRenderer>();
            float left = sr ? sr->color.a : 1;
            if (!spot || left > most) {
                spot = web->transform().position();
                most = left;
            }
        }
        return spot;
    }
    if (inUse_ == kCloth && runState().game.CleaningCount)
        if (auto* dust = eng::componentOfType<eng::SpriteRenderer>(eng::find("DustLayer"))) return dust->bounds().center();
    return std::nullopt;
}

float Cleaning::stepProgress() const {
    auto alpha = [](const eng::Handle<eng::SceneObject>& h) {
        auto* sr = eng::componentOfType<eng::SpriteRenderer>(h.get());
        return sr ? std::clamp(sr->color.a, 0.f, 1.f) : 0.f;
    };
    switch (inUse_) {
        case kSponge: return alpha(washLayer);
        case kCloth: return 1 - (runState().game.CleaningCount ? (DustAnim.empty() ? 0 : alpha(DustAnim.front())) : alpha(washLayer));
        case kDuster: {
            float done = float(counterForDuster);  // the cobwebs gone, and what is dusted of the rest
            for (const auto& web : WebAnim)
                if (web && web->activeInTree()) done += 1 - alpha(web);
            return std::min(1.f, done / float(kCobwebs));
        }
    }
    return 0;
}

// Shown while a tool is held (its rub hint then hides), up and to the left of
// the tool, level and whole on the screen.
void Cleaning::placeStepRing() {
    eng::SceneObject* ring = stepRing.get();
    if (!ring) return;
    eng::SceneObject* tool = inUse_ >= 0 ? toolOf(inUse_) : nullptr;
    bool held = tool && !rubShown_;
    if (ring->activeSelf() != held) ring->setActive(held);
    if (!held) return;
    if (eng::Image* fill = stepFill.get()) fill->setFillAmount(stepProgress());
    eng::Camera* cam = eng::Camera::main();
    auto* canvas = ring->parent() ? ring->parent()->getComponent<eng::Canvas>() : nullptr;
    auto* rt = ring->getComponent<eng::RectTransform>();
    if (!cam || !canvas || !rt) return;
    eng::Platform& screen = eng::Engine::current().platform();
    float w = float(screen.width()), h = float(screen.height());
    eng::Vec2 at = cam->worldToScreen(tool->transform.position() + kRingFromTool);
    float k = canvas->referenceHeight / h;
    float roomX = std::max(0.f, w * k / 2 - rt->size.x / 2 - 16), roomY = std::max(0.f, canvas->referenceHeight / 2 - rt->size.y / 2 - 16);
    ring->transform.localPosition = {std::clamp((at.x - w / 2) * k, -roomX, roomX), std::clamp((h / 2 - at.y) * k, -roomY, roomY), 0};
}

CleaningDrag* Cleaning::dragFor(eng::SceneObject& tool) {
    auto* drag = tool.addComponent<CleaningDrag>();
    drag->stage = eng::Handle<Cleaning>(this);
    return drag;
}

// In place: the tool is ready to use.
void Cleaning::toolArrived(int select) {
    inUse_ = select;
    toolRest_ = toolOf(select)->transform.position();
    showRubHint(true);
    if (select == kSponge) {
        dragFor(*sponge)->soundtoPlay = SpongeSound;
    } else if (select == kDuster) {
        dragFor(*Duster);
        for (auto& web : WebAnim)
            if (auto* a = eng::componentOfType<eng::Animator>(web.get())) a->setEnabled(true);
    } else {
        dragFor(*Cloth)->soundtoPlay = ClothSound;
        if (runState().game.CleaningCount) setDust(1);
    }
}

// Each time it shows again it starts over the tool, to be picked up.
void Cleaning::showRubHint(bool shown) {
    if (shown && !rubShown_ && inUse_ >= 0) {
        rubWaited_ = 0;
        if (eng::SceneObject* hint = RubHint.get()) hint->transform.setPosition(toolRest_);
    }
    rubShown_ = shown;
    showHint(RubHint.get(), shown);
}

void Cleaning::setDust(float alpha) {
    for (auto& d : DustAnim)
        if (auto* sr = eng::componentOfType<eng::SpriteRenderer>(d.get())) sr->color = {1, 1, 1, alpha};
}

void Cleaning::cobwebDusted() {
    if (++counterForDuster == kCobwebs) toolDone.raise();
}

// Its work done: a cheer (one effect of `ps` at random) and the tool slides
// out. The duster can no longer be pressed (a press in progress gets no
// release); the cloth's pass over the dust takes the dust with it.
eng::TweenRef Cleaning::putAway(int select) {
    eng::SceneObject* tool = toolOf(select);
    if (select == kDuster) {
        if (auto* drag = tool->getComponent<CleaningDrag>()) eng::destroy(drag);
        if (auto* box = tool->getComponent<eng::BoxCollider>()) eng::destroy(box);
    }
    showRubHint(false);
    inUse_ = -1;
    celebrate(ps.get());
    if (select == kCloth && runState().game.CleaningCount) setDust(0);
    return eng::tweens().moveX(*tool, kToolOutX, kSlideTime);
}

}  // namespace pizza
