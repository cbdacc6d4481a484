# pelicarto_render: the OpenGL 1.2 fixed-function renderer (frame, camera, lights, textures,
# terrain and sky, and the pass table that the model, entity and overlay passes plug into).
# Included from src/CMakeLists.txt, so CMAKE_CURRENT_SOURCE_DIR is src/.
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
if(NOT TARGET OpenGL::GLU)
  message(FATAL_ERROR "GLU was not found (libglu1-mesa-dev)")
endif()

file(GLOB RENDER_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/game/render/*.cpp)
add_library(pelicarto_render STATIC ${RENDER_SOURCES})
target_link_libraries(pelicarto_render PUBLIC pelicarto_sim OpenGL::GL OpenGL::GLU)

# The render benchmark, and the render tests (pixels read back under a private Xvfb) that share
# its GL session and flight scene.
if(EXISTS ${PROJECT_SOURCE_DIR}/tools/renderbench/renderbench.cmake)
  include(${PROJECT_SOURCE_DIR}/tools/renderbench/renderbench.cmake)
  if(PELICARTO_TESTS AND EXISTS ${PROJECT_SOURCE_DIR}/tests/render/render_tests.cmake)
    include(${PROJECT_SOURCE_DIR}/tests/render/render_tests.cmake)
  endif()
endif()
