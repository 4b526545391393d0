#include "frame/GameManager.h"

namespace pizza {

GameManager* GameManager::instance = nullptr;

GameManager& GameManager::Instance() {
    if (!instance) instance = new GameManager();  // lives until the program ends
    return *instance;
}

void GameManager::startNewRun() {
    if (instance) *instance = GameManager();
}

}  // namespace pizza
