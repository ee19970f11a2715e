# The sources of src/editor/.
list(APPEND CUBEWORLD_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BoxClipboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CubeTypeDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditHistory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Editor3D.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Editor3DClipboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Editor3DCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Editor3DEditing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Editor3DKeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Editor3DMenus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Editor3DOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Editor3DPointer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Editor3DPrefabs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditorKeyMap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditorMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditorMenuTree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditorPrompt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HistoryFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RegionChangeCoding.cpp
)
