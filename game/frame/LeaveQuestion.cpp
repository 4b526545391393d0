// The leave question over a stage.
#include "frame/LeaveQuestion.h"

#include "Engine.h"
#include "core/World.h"
#include "frame/HomeBtn.h"
#include "frame/SoundManager.h"
#include "input/Input.h"
#include "scene/SceneLoader.h"
#include "scene/SceneManager.h"

namespace pizza {

// Puts one question at a time over a held stage and matches the hold with a single release. ask()
// copies the template, remembers the button and holds the engine; yes(), no() or, when neither
// ran, onDestroy() releases it, and answered_ settles which.
void LeaveQuestion::reflect(eng::TypeBuilder<LeaveQuestion>& t) {
    t.method("yes", &LeaveQuestion::yes).method("no", &LeaveQuestion::no);
}

LeaveQuestion* LeaveQuestion::asked() {
    // An answered question no longer counts, even while its object is still listed.
    for (LeaveQuestion* q : eng::Engine::current().world().all<LeaveQuestion>())
        if (q->isActiveAndEnabled() && !q->answered_) return q;
    return nullptr;
}

LeaveQuestion* LeaveQuestion::ask(HomeBtn& home) {
    if (asked()) return nullptr;
    eng::SceneObject* go = eng::scenes().loader().copyInPlace(*eng::assets().objectTemplate(kTemplate));
    auto* q = go ? go->getComponent<LeaveQuestion>() : nullptr;
    if (!q) return nullptr;
    q->home_ = eng::Handle<HomeBtn>(&home);
    if (auto* s = sound()) s->playEffect(s->buttonClick);
    eng::Engine::current().hold(*q);
    return q;
}

void LeaveQuestion::yes() {
    if (answered_) return;
    answered_ = true;
    // Released before leave(), whose curtain wait is a routine of the button and needs the stage
    // running. leave() also plays the click, so none is played here.
    eng::Engine::current().release();
    if (HomeBtn* home = home_.get()) home->leave();
    eng::destroy(&sceneObject());
}

void LeaveQuestion::no() {
    if (answered_) return;
    answered_ = true;
    if (auto* s = sound()) s->playEffect(s->buttonClick);
    eng::Engine::current().release();
    eng::destroy(&sceneObject());
}

void LeaveQuestion::start() { startRoutine(backIsNo()); }

// The stage holds still while asked, so the back key reaches the question
// alone: it is a no, as on any dialog.
eng::Routine LeaveQuestion::backIsNo() {
    eng::Input* in = world().services().input;
    if (!in) co_return;
    co_await in->backWhileHeld;
    no();
}

// Covers a question destroyed unanswered, which would otherwise leave the stage held.
void LeaveQuestion::onDestroy() {
    if (!answered_) eng::Engine::current().release();
}

}  // namespace pizza
