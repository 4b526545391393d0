// The game state's place in the run state.
#include "frame/GameManager.h"

#include "RunState.h"

namespace pizza {

GameManager& GameManager::Instance() { return runState().game; }

void GameManager::startNewRun() { runState().game = GameManager(); }

}  // namespace pizza
