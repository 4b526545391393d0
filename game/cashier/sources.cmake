# Sources of the cashier counter (part of pc_game).
target_sources(pc_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RegisterCashier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Cashier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CharacterController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CashierDrag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CashClicking.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HandOverHints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuBoard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CashierPlay.cpp
)
