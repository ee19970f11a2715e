# The sources of src/voxel/.
list(APPEND CUBEWORLD_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/VoxContent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VoxFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VoxPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VoxScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VoxelBoxMerge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VoxelGrid.cpp
)
