// The game state's place in the run state.
#include "frame/GameManager.h"

#include "Engine.h"
#include "RunState.h"

namespace pizza {

GameManager& GameManager::Instance() { return runState().game; }

void GameManager::carry(eng::SceneObject* pizza) {
    if (Holder.get() != pizza) releaseCarriedPizza();
    Holder = eng::Handle<eng::SceneObject>(pizza);
    if (pizza) pizza->keepAcrossLoads();
}

void GameManager::releaseCarriedPizza() {
    if (eng::SceneObject* old = Holder.get()) eng::destroy(old);
    Holder.reset();
}

void GameManager::startNewRun() { runState().game = GameManager(); }

}  // namespace pizza
