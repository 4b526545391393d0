// Components and built-in player of the cashier counter.
#include "Subsystems.h"
#include "cashier/CashClicking.h"
#include "cashier/CashierDrag.h"
#include "cashier/CharacterController.h"
#include "cashier/HandOverHints.h"
#include "cashier/MenuBoard.h"
#include "cashier/Cashier.h"

namespace pizza {

// Two entry points for the counter: one enters its component types in the registry under their
// class names, the other passes on to CashierPlay.cpp, which registers the built-in player and the
// listener counting paid orders.
void registerCashierPlay();  // CashierPlay.cpp

void registerCashierComponents(eng::TypeRegistry& r) {
    r.add<Cashier>("Cashier");
    r.add<CharacterController>("CharacterController");
    r.add<CashierDrag>("CashierDrag");
    r.add<CashClicking>("CashClicking");
    r.add<HandOverHints>("HandOverHints");
    r.add<MenuBoard>("MenuBoard");
}

void registerCashierPlays() { registerCashierPlay(); }

}  // namespace pizza
