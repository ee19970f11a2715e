# The sources of src/script/.
list(APPEND CUBEWORLD_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GameSave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LuaFuncs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScriptBudget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScriptCheckFailure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScriptHost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScriptLibraries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScriptNumbers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScriptObjects.cpp
)
