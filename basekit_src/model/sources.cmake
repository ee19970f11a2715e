# The sources of basekit_src/model/.
list(APPEND CUBEWORLD_BASEKIT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Animated3DModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModelCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjModelDrawing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObjModelGeometry.cpp
)
