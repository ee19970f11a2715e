# The sources of src/generation/.
list(APPEND CUBEWORLD_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Editor3DWorldGeneration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GeneratedBoxes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HeightGrid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HeightmapSampling.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RandomBlocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RegionPlan.cpp
)
