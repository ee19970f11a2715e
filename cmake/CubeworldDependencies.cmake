# What the main build and the fuzz build share: the compiler flags every
# project source is built with, the system libraries, and the two project
# libraries (the engine support library and the game).

# Single-precision results (region indices, texture coordinates, shadow
# points) must not change with fused multiply-add contraction.
add_compile_options(-Wall -Wextra -ffp-contract=off)

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
foreach(module GLUT:glut GLEW:glew GLU:glu LUA:lua5.1 PNG:libpng JPEG:libjpeg OPENAL:openal ALUT:freealut)
  string(REPLACE ":" ";" parts ${module})
  list(GET parts 0 prefix)
  list(GET parts 1 package)
  pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET ${package})
endforeach()

get_filename_component(CUBEWORLD_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# The subsystem folders of the two libraries, lowest layer first: a folder
# includes from the folders before it (and its library's lower ones), never
# from those after it. Each folder's sources.cmake lists its sources.
set(CUBEWORLD_BASEKIT_FOLDERS core input image gl text model sound)
set(CUBEWORLD_GAME_FOLDERS render world shadows generation voxel actors editor script app)

# __FILE__ names a source as the fatal report shows it: relative to the
# project, without its subsystem folder (basekit_src/VBO.cpp, src/CubeZone.cpp).
# The maps do not overlap, so their order does not matter.
set(CUBEWORLD_REPORT_PATH_MAPS)
foreach(folder ${CUBEWORLD_BASEKIT_FOLDERS})
  list(APPEND CUBEWORLD_REPORT_PATH_MAPS -fmacro-prefix-map=${CUBEWORLD_ROOT}/basekit_src/${folder}/=basekit_src/)
endforeach()
foreach(folder ${CUBEWORLD_GAME_FOLDERS})
  list(APPEND CUBEWORLD_REPORT_PATH_MAPS -fmacro-prefix-map=${CUBEWORLD_ROOT}/src/${folder}/=src/)
endforeach()
foreach(top tests tools fuzz bench)
  list(APPEND CUBEWORLD_REPORT_PATH_MAPS -fmacro-prefix-map=${CUBEWORLD_ROOT}/${top}/=${top}/)
endforeach()

# The sources listed by the folders of one library.
macro(cubeworld_folder_sources library folders)
  set(CUBEWORLD_BASEKIT_SOURCES)
  set(CUBEWORLD_GAME_SOURCES)
  foreach(folder ${folders})
    include(${CUBEWORLD_ROOT}/${library}/${folder}/sources.cmake)
  endforeach()
endmacro()

# The engine support library from basekit_src/.
function(cubeworld_add_basekit name)
  cubeworld_folder_sources(basekit_src "${CUBEWORLD_BASEKIT_FOLDERS}")
  add_library(${name} STATIC ${CUBEWORLD_BASEKIT_SOURCES})
  target_include_directories(${name} PUBLIC ${CUBEWORLD_ROOT}/basekit_src)
  target_compile_options(${name} PUBLIC ${CUBEWORLD_REPORT_PATH_MAPS})
  target_link_libraries(${name} PUBLIC
    PkgConfig::GLUT PkgConfig::GLEW PkgConfig::GLU OpenGL::GL
    PkgConfig::PNG PkgConfig::JPEG PkgConfig::OPENAL PkgConfig::ALUT m)
endfunction()

# The game from src/ without its entry point (src/app/main.cpp), on the
# given support library.
function(cubeworld_add_game name basekit)
  cubeworld_folder_sources(src "${CUBEWORLD_GAME_FOLDERS}")
  add_library(${name} STATIC ${CUBEWORLD_GAME_SOURCES})
  target_include_directories(${name} PUBLIC ${CUBEWORLD_ROOT}/src)
  target_link_libraries(${name} PUBLIC ${basekit} PkgConfig::LUA)
endfunction()
