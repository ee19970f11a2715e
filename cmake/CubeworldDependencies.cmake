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

# The engine support library from basekit_src/.
function(cubeworld_add_basekit name)
  file(GLOB sources CONFIGURE_DEPENDS ${CUBEWORLD_ROOT}/basekit_src/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CUBEWORLD_ROOT}/basekit_src)
  # __FILE__ names sources relative to the project (the fatal report shows it).
  target_compile_options(${name} PUBLIC -fmacro-prefix-map=${CUBEWORLD_ROOT}/=)
  target_link_libraries(${name} PUBLIC
    PkgConfig::GLUT PkgConfig::GLEW PkgConfig::GLU OpenGL::GL
    PkgConfig::PNG PkgConfig::JPEG PkgConfig::OPENAL PkgConfig::ALUT Threads::Threads m)
endfunction()

# The game from src/ without its entry point, on the given support library.
function(cubeworld_add_game name basekit)
  file(GLOB sources CONFIGURE_DEPENDS ${CUBEWORLD_ROOT}/src/*.cpp)
  list(REMOVE_ITEM sources ${CUBEWORLD_ROOT}/src/main.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CUBEWORLD_ROOT}/src)
  target_link_libraries(${name} PUBLIC ${basekit} PkgConfig::LUA)
endfunction()
