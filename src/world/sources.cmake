# The sources of src/world/.
list(APPEND CUBEWORLD_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/BoxEditing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CubeTextureSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CubeType.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CubeTypeManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CubeZone.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CustomObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FakeCubeTextureSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IndexedWorld.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LiteralHiddenFaceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShadowTriangleLists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpriteCubeTextureSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StdRand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/World.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldFileReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldFileWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldIndexator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorldRegion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZoneCreation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZoneGridHiddenFaceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZoneRayPick.cpp
)
