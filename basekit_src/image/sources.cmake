# The sources of basekit_src/image/.
list(APPEND CUBEWORLD_BASEKIT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DecodedPicture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageScaler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JpegReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PngReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PngWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TgaReader.cpp
)
