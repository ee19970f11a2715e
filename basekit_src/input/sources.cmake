# The sources of basekit_src/input/.
list(APPEND CUBEWORLD_BASEKIT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/KeyboardManager.cpp
)
