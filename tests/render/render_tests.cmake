# The render tests: real frames drawn with Mesa's software OpenGL on a private Xvfb that each test
# program starts for itself, read back and checked. Included from src/game/render/render.cmake.
#
# tests/render/*.cpp (except the fixture) make test_render; every sub-folder tests/render/<name>/
# makes its own program test_render_<name> on the same fixture.
find_package(GTest REQUIRED)
include(GoogleTest)

add_library(pelicarto_render_fixture STATIC ${PROJECT_SOURCE_DIR}/tests/render/render_fixture.cpp)
target_link_libraries(pelicarto_render_fixture PUBLIC pelicarto_render_rig GTest::gtest)
target_include_directories(pelicarto_render_fixture PUBLIC ${PROJECT_SOURCE_DIR}/tests)
# The source tree's own data (texts kept beside the code) for the tests that compare with it.
target_compile_definitions(pelicarto_render_fixture PUBLIC PELICARTO_GAME_FOLDER="${CMAKE_BINARY_DIR}/game"
                           PELICARTO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

function(pelicarto_render_test_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE pelicarto_render_fixture GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX render.
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_property(GLOBAL APPEND PROPERTY PELICARTO_RENDER_TEST_PROGRAMS ${name})
endfunction()

file(GLOB render_test_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/render/*.cpp)
list(REMOVE_ITEM render_test_sources ${PROJECT_SOURCE_DIR}/tests/render/render_fixture.cpp)
pelicarto_render_test_program(test_render ${render_test_sources})

file(GLOB render_test_folders LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/tests/render/*)
foreach(folder IN LISTS render_test_folders)
  if(IS_DIRECTORY ${folder})
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    if(sources)
      get_filename_component(name ${folder} NAME)
      pelicarto_render_test_program(test_render_${name} ${sources})
    endif()
  endif()
endforeach()
