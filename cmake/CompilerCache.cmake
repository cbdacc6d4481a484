# A compiler cache for repeated builds: with ccache installed, every compilation goes through
# it, so a second build of the same sources (another preset's shared files, a fresh clone of the
# repository on the same machine, a CI run after the last one) takes its objects from the cache
# in ~/.cache/ccache instead of compiling them again. Paths below the source folder are hashed
# relative to it, so a clone in another folder hits the same entries. Off with
# -DPELICARTO_CCACHE=OFF; a launcher given on the command line wins.
option(PELICARTO_CCACHE "Compile through ccache when it is installed" ON)
if(PELICARTO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(PELICARTO_CCACHE_PROGRAM ccache)
  if(PELICARTO_CCACHE_PROGRAM)
    set(launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
                 ${PELICARTO_CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
  endif()
endif()
