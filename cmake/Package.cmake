# The Debian package: `cpack -G DEB` (or plain `cpack`) in a build folder makes
# pelicarto_<version>_<arch>.deb there, holding exactly what `cmake --install` puts under the
# prefix /usr (see cmake/Install.cmake): the game folder in /usr/share/pelicarto, the launchers
# in /usr/bin, the desktop entries, icons and the AppStream metainfo.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelicarto)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Pelicarto developers")
set(CPACK_PACKAGE_CONTACT "Pelicarto developers <pelicarto@users.noreply.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D lander action game: rescue survivors on a wrapping planet")
# The long description, in lines short enough for the package tools; CPack indents it and writes
# the blank line as " ." for the control file.
set(CPACK_PACKAGE_DESCRIPTION
    "You fly a small lander with five groups of nozzles over a planet that
wraps around at its edges, pick up stranded survivors and set them down on
the deck of a mothership hovering high above, destroy turrets and fighters,
and must be back on the deck before the mission clock runs out.

Play the standard campaign of 25 missions, endless random games, a sandbox
built from your own settings, or extra episodes dropped into a folder; spend
your cash in the shop between missions and keep your runs in ten save slots.
The settings program PelicartoConfiguration sets up the display, sound,
controls and sandbox.")

# Installed under /usr. The files are staged with DESTDIR and CMAKE_INSTALL_PREFIX=/usr, not by
# installing into the staging folder as the prefix: the desktop entries are written at install
# time with the launchers' full paths, and must name /usr/bin/pelicarto, not the staging folder.
# (CPack's DEB generator stages so by itself; said here so that it stays so.) With DESTDIR the
# prefix is CPACK_INSTALL_PREFIX, not the build's CMAKE_INSTALL_PREFIX.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# xz as Debian's own packages; `cpack -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip` packs faster.
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# The libraries the programs link to: dpkg-shlibdeps (package dpkg-dev) reads them from the
# binaries and names the packages and versions they come from.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# What the programs need at run time that is not in their list of linked libraries:
#  libgl1             the game links GLVND's libOpenGL only; SDL opens libGL.so.1 itself when it
#                     makes the OpenGL context, so the binary does not name it.
#  qt6-qpa-plugins    Qt loads its platform plugins at start-up (xcb for X11); without them the
#                     settings program cannot open a window. libqt6gui6 only recommends it.
#  fonts-dejavu-core  the game's loading window opens DejaVuSans.ttf by its path (fontconfig is
#                     not asked), without it the window shows no text.
#  fonts-liberation2  the settings windows are laid out in pixels for Microsoft Sans Serif and
#                     Consolas; Liberation Sans and Mono have the same metrics and stand in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, qt6-qpa-plugins, fonts-dejavu-core, fonts-liberation2")
# Wanted on most machines, not on all:
#  libgl1-mesa-dri    Mesa's OpenGL drivers, its software renderer included for machines without
#                     a graphics driver; a machine with another vendor's GLX library does
#                     without it.
#  xfonts-base        X core fonts, which SDL's message boxes (the game's error messages) draw
#                     with; the game runs without them.
# Nothing opens a browser or a file manager, so xdg-utils is not asked for.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, xfonts-base")

# `package_source`: the sources without build folders and version control.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/\\\\.git/" "/\\\\.cache/")

include(CPack)
