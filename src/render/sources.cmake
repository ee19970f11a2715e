# The sources of src/render/.
list(APPEND CUBEWORLD_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DrawBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLWorldDisplay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HeadlessWorldDisplay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProjectionSight.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SkyBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Water.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorkProgress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldDisplay.cpp
)
