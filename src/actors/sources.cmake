# The sources of src/actors/.
list(APPEND CUBEWORLD_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Player.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerMovement.cpp
)
