# The sources of src/app/.
list(APPEND CUBEWORLD_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CommandLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameApp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameMenus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScriptErrorScreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScriptFileWatch.cpp
)
