// One run of the game: everything a start of the program begins afresh and
// the scenes share — the game state (GameManager), the loading scene's level
// and ad count, the menu's back-key flag, the dough's rolling value and the
// built-in player's statistics. One object for the whole program; the app
// starts a run with startNewRun(), which puts a fresh RunState in its place, so
// no value is reset by hand and none leaks from one run (or test) into the next.
// Game code reaches it by this one name (Shared.h), never through an alias.
//   pizza::startNewRun();                 // main(), and each test's program
//   runState().loading.level = scene::Slicing.level;
//   runState().game.afterCooking = true;
#pragma once
#include "frame/GameManager.h"

namespace pizza {

struct RunState {
    GameManager game;
    struct {
        int level = 0;     // the stage to load next (SceneId::level)
        int adNumber = 1;  // passes through the loading scene, counted 1..4
        // An order was paid since the last interstitial: the next pass from the
        // counter to the kitchen may show one (none before the first paid order).
        bool interstitialOwed = false;
        bool fromCounter = false;  // this pass was asked for by the counter
    } loading;
    struct {
        bool isAllowedToTap = false;  // the back key may open the exit question
    } menu;
    struct {
        float value = 10;  // rolling left to do (DoughCollision::kStart)
    } dough;
    struct {
        int takings = 0;      // the money in the till this shift: notes collected and wheel bonuses
        int ordersServed = 0;
        int wheelHits = 0;    // this order's best go at the bonus wheel, paid at the counter
    } shift;
    struct {
        int ordersPaid = 0;  // orders paid in full, counted from the counter's event
    } stats;
};

RunState& runState();
void startNewRun();

}  // namespace pizza
