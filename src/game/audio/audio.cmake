# pelicarto_audio: sound effects and music on OpenAL Soft, decoded with libsndfile.
# Included from src/CMakeLists.txt; part of the game's platform libraries.
if(PELICARTO_GAME)
  find_package(OpenAL REQUIRED)
  find_package(PkgConfig REQUIRED)
  # GLOBAL: the audio tests write their sound files with libsndfile too.
  pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET GLOBAL sndfile)
  file(GLOB AUDIO_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  add_library(pelicarto_audio STATIC ${AUDIO_SOURCES})
  target_link_libraries(pelicarto_audio PUBLIC pelicarto_sim PRIVATE OpenAL::OpenAL PkgConfig::SNDFILE)
endif()
