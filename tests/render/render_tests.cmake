# The render tests: real frames drawn with Mesa's software OpenGL on a private Xvfb that each test
# program starts for itself, read back and checked. Included from src/game/render/render.cmake.
find_package(GTest REQUIRED)
include(GoogleTest)
file(GLOB render_test_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/render/*.cpp)
add_executable(test_render ${render_test_sources})
target_link_libraries(test_render PRIVATE pelicarto_render_rig GTest::gtest_main)
target_include_directories(test_render PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(test_render PRIVATE PELICARTO_GAME_FOLDER="${CMAKE_BINARY_DIR}/game")
gtest_discover_tests(test_render DISCOVERY_MODE PRE_TEST TEST_PREFIX render.
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
