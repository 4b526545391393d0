#include "RunState.h"

#include "frame/GameManager.h"
#include "frame/LoadingScene.h"
#include "frame/_1MainMenu.h"
#include "kitchen/DoughCollision.h"
#include "play/Stats.h"

namespace pizza {

void startNewRun() {
    GameManager::startNewRun();
    LoadingScene::resetForNewRun();
    _1MainMenu::isAllowedToTap = false;
    Stats::ordersPaid = 0;
    DoughCollision::resetForNewRun();
}

}  // namespace pizza
