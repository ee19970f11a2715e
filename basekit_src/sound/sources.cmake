# The sources of basekit_src/sound/.
list(APPEND CUBEWORLD_BASEKIT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SoundManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sound_OpenAL.cpp
)
