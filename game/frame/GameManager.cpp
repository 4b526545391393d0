// The game state's place in the run state.
#include "frame/GameManager.h"

#include "Engine.h"
#include "RunState.h"

namespace pizza {

void GameManager::carry(eng::SceneObject* pizza) {
    eng::SceneObject* old = Holder.get();
    Holder = eng::Handle<eng::SceneObject>(pizza);
    if (pizza) pizza->keepAcrossLoads();  // out of the old carrier first, if it was in it
    if (old && old != pizza) eng::destroy(old);
}

void GameManager::releaseCarriedPizza() {
    if (eng::SceneObject* old = Holder.get()) eng::destroy(old);
    Holder.reset();
}

void GameManager::startNewRun() { runState().game = GameManager(); }

}  // namespace pizza
