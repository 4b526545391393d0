# Sources of the dough kitchen (part of pc_game).
target_sources(pc_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RegisterKitchen.cpp
)
