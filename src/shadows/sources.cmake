# The sources of src/shadows/.
list(APPEND CUBEWORLD_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CubeZoneStaticShadows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShadowOccluderTree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShadowTriangleGrid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StaticShadowCaster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldIndexatorShadows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldRegionShadows.cpp
)
