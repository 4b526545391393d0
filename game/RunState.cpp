#include "RunState.h"

#include "frame/GameManager.h"
#include "frame/LoadingScene.h"
#include "frame/_1MainMenu.h"
#include "play/Stats.h"

namespace pizza {

void startNewRun() {
    GameManager::startNewRun();
    LoadingScene::resetForNewRun();
    _1MainMenu::isAllowedToTap = false;
    Stats::ordersPaid = 0;
}

}  // namespace pizza
