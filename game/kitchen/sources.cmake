# Sources of the dough kitchen (part of pc_game).
target_sources(pc_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RegisterKitchen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DoughKitchen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CookingDrag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MixerDrag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DoughCollision.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KitchenPlay.cpp
)
