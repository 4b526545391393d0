# Sources of the cleaning stage (part of pc_game).
target_sources(pc_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RegisterCleaning.cpp
  ${CMAKE_CURRENT_LIST_DIR}/_9Cleaning.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CleaningDrag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CleaningCollision.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CleaningPlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RegisterSpinWheel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/_7SpinWheel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpinWheelCollision.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WheelChilds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpinWheelPlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RegisterOven.cpp
  ${CMAKE_CURRENT_LIST_DIR}/_6Baking.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Ingredients.cpp
  ${CMAKE_CURRENT_LIST_DIR}/_8Packing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PackingDrag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OvenPlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RegisterTopping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/_5Topping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PaintRevealMask.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToppingPlay.cpp
)
