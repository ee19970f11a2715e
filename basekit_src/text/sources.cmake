# The sources of basekit_src/text/.
list(APPEND CUBEWORLD_BASEKIT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/EditText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FontMetrics.cpp
)
