# pelicarto-renderbench (frames per second of a frame of the game) and the GL session and flight scene
# it shares with the render tests. Included from src/game/render/render.cmake.
find_package(SDL2 REQUIRED)
set(renderbench_dir ${PROJECT_SOURCE_DIR}/tools/renderbench)

add_library(pelicarto_render_rig STATIC ${renderbench_dir}/gl_session.cpp ${renderbench_dir}/flight_scene.cpp)
target_include_directories(pelicarto_render_rig PUBLIC ${renderbench_dir})
target_link_libraries(pelicarto_render_rig PUBLIC pelicarto_render pelicarto_xserver SDL2::SDL2)

add_executable(pelicarto-renderbench ${renderbench_dir}/main.cpp)
target_link_libraries(pelicarto-renderbench PRIVATE pelicarto_render_rig)
target_compile_definitions(pelicarto-renderbench PRIVATE PELICARTO_GAME_FOLDER="${CMAKE_BINARY_DIR}/game")
set_target_properties(pelicarto-renderbench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# The benchmark and the render tests draw the game's own images and models.
function(pelicarto_render_needs_data)
  get_property(render_tests GLOBAL PROPERTY PELICARTO_RENDER_TEST_PROGRAMS)
  if(TARGET pelicarto_art)
    foreach(target pelicarto-renderbench ${render_tests})
      if(TARGET ${target})
        add_dependencies(${target} pelicarto_art)
      endif()
    endforeach()
  endif()
  # The arrival and departure of standard missions read their worlds from the mission files.
  if(TARGET pelicarto_campaign_files)
    add_dependencies(pelicarto-renderbench pelicarto_campaign_files)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL pelicarto_render_needs_data)
