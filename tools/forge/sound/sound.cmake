# The synthesised sound effects of pelicarto-forge: a static library, pelicarto_forge_sound, made
# once however often this file is included. When FORGE_TARGET names a target, that target is
# linked with it. PELICARTO_SOUND_FILES lists the WAV files the library writes into Data/.
if(NOT TARGET pelicarto_forge_sound)
  file(GLOB pelicarto_forge_sound_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  add_library(pelicarto_forge_sound STATIC ${pelicarto_forge_sound_sources})
  # Included as "sound/effects.h".
  get_filename_component(pelicarto_forge_sound_root ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
  target_include_directories(pelicarto_forge_sound PUBLIC ${pelicarto_forge_sound_root})
  target_link_libraries(pelicarto_forge_sound PUBLIC pelicarto_options)
endif()
if(FORGE_TARGET)
  target_link_libraries(${FORGE_TARGET} PRIVATE pelicarto_forge_sound)
endif()
set(PELICARTO_SOUND_FILES
  strzal.wav bum1.wav silnik.wav kam.wav trach.wav duzebum.wav dzialko.wav kawalek2.wav czlspada.wav
  alarm1.wav boing.wav alarm2.wav alarm3.wav stuk.wav mysliw.wav rakieta.wav namierz.wav strzal1.wav
  rikoszet1.wav wrzask1.wav wrzask2.wav wrzask3.wav wrzask4.wav wrwrzask1.wav wrwrzask2.wav
  wrwrzask3.wav wrwrzask4.wav)
