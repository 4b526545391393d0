// The game state carried from scene to scene: the current customer, the order,
// the chosen dough shape, the pizza being made and three progress flags.
// Part of the run state (runState().game, Shared.h): every start of the program begins afresh.
#pragma once
#include "core/SceneObject.h"

namespace pizza {

class GameManager {
public:
    int CharacterNumber = -1;   // index of the current customer in the cashier's list
    int OrderNumber = -1;       // the shape the customer ordered, 0-3
    int GeneratedOrder = 1;     // the dough shape chosen in the kitchen
    bool afterCooking = false;  // an order is taken and not yet paid for
    eng::Handle<eng::SceneObject> Holder;  // the pizza carried from topping to packing
    bool CleaningCount = false;     // the duster step of the cleaning stage is done
    bool isPlayedCleaning = false;  // the cleaning stage was entered since start

    // The pizza now carried from stage to stage: it is kept across scene loads,
    // and any other pizza still carried is let go, since nothing can use it any more.
    void carry(eng::SceneObject* pizza);
    // Lets the carried pizza go (a new order makes a new one).
    void releaseCarriedPizza();

    // The game state alone afresh (the rest of the run goes on).
    static void startNewRun();
};

}  // namespace pizza
