# Installation: `cmake --install <build> --prefix P` puts
#   P/share/pelicarto/            the game folder: both programs, Data/, ExtraMissions/, ReadMe.txt
#   P/bin/Pelicarto, pelicarto    launchers that start the game in its game folder
#   P/bin/PelicartoConfiguration, pelicarto-config   the same for the settings program
#   P/share/applications/*.desktop, P/share/icons/hicolor/*/apps/*   the desktop's menu entries
#   P/share/metainfo/*.metainfo.xml   the game's entry for software centres
# Everything installed is listed in <build>/install_manifest.txt (uninstall: xargs rm < it).

include(GNUInstallDirs)
set(PELICARTO_GAME_DIR ${CMAKE_INSTALL_DATADIR}/pelicarto)
set(PELICARTO_BUILD_GAME_FOLDER ${CMAKE_BINARY_DIR}/game)

# The programs, with their RPATHs made right for the installed place.
foreach(program Pelicarto PelicartoConfiguration)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${PELICARTO_GAME_DIR})
  endif()
endforeach()

# What the build makes into the game folder; folders that a build without the game lacks are
# skipped.
install(DIRECTORY ${PELICARTO_BUILD_GAME_FOLDER}/Data ${PELICARTO_BUILD_GAME_FOLDER}/ExtraMissions
        DESTINATION ${PELICARTO_GAME_DIR} OPTIONAL)
install(FILES ${PROJECT_SOURCE_DIR}/src/settings/ReadMe.txt DESTINATION ${PELICARTO_GAME_DIR})

# One launcher script, installed under each name; it picks the program by the name.
configure_file(${PROJECT_SOURCE_DIR}/scripts/launchers/pelicarto.in
               ${CMAKE_BINARY_DIR}/launchers/pelicarto @ONLY)
set(pelicarto_launchers)
if(TARGET Pelicarto)
  list(APPEND pelicarto_launchers Pelicarto pelicarto)
endif()
if(TARGET PelicartoConfiguration)
  list(APPEND pelicarto_launchers PelicartoConfiguration pelicarto-config)
endif()
foreach(name IN LISTS pelicarto_launchers)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/launchers/pelicarto DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${name})
endforeach()

# Desktop entries: Exec names the installed launcher by its full path, so that the menu works
# when the prefix is not on the PATH. Written at install time, when the prefix is known.
set(pelicarto_desktop ${PROJECT_SOURCE_DIR}/data/desktop)
foreach(name IN ITEMS pelicarto pelicarto-config)
  if(NOT name IN_LIST pelicarto_launchers)
    continue()
  endif()
  install(CODE "
    set(ENTRY_IN [[${pelicarto_desktop}/${name}.desktop.in]])
    set(ENTRY_OUT [[${CMAKE_BINARY_DIR}/desktop/${name}.desktop]])
    set(LAUNCHER_NAME [[${name}]])
    set(BINDIR [[${CMAKE_INSTALL_BINDIR}]])
    set(DATADIR [[${CMAKE_INSTALL_DATADIR}]])
    include([[${pelicarto_desktop}/install_entry.cmake]])")
  install(DIRECTORY ${pelicarto_desktop}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
          FILES_MATCHING PATTERN "${name}.png" PATTERN "${name}.svg")
endforeach()

# The game's entry for software centres (AppStream); it names the game's desktop entry.
if(TARGET Pelicarto)
  install(FILES ${pelicarto_desktop}/io.github.pelicarto.Pelicarto.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
