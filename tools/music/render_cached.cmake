# Renders the game's music with pelicarto-compose, or takes the tracks from a cache of earlier
# renders: rendering takes minutes, and a fresh clone (or a CI run) of unchanged music would
# render exactly the same files again. The cache key is a hash of everything the tracks are
# made from: the composer's sources, the compiler, the sound font and the versions of FluidSynth
# and LAME. The cache lives in $XDG_CACHE_HOME/pelicarto/music (default ~/.cache); set
# PELICARTO_NO_CACHE=1 to render without it.
#
#   cmake -DCOMPOSE=... -DDATA_DIR=... -DWORK_DIR=... -DSOUNDFONT=... -DFLUIDSYNTH=... -DLAME=...
#         -DINPUTS=<file listing the composer's sources> -DTRACKS=<name,name,...> -DCOMPILER=... -P this
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" tracks "${TRACKS}")

function(render)
  execute_process(COMMAND ${COMPOSE} build ${DATA_DIR} ${WORK_DIR} --soundfont ${SOUNDFONT}
                          --fluidsynth ${FLUIDSYNTH} --lame ${LAME}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "pelicarto-compose build failed (${status})")
  endif()
endfunction()

set(cache_root "")
if(NOT "$ENV{PELICARTO_NO_CACHE}" STREQUAL "1")
  if(IS_ABSOLUTE "$ENV{XDG_CACHE_HOME}")
    set(cache_root "$ENV{XDG_CACHE_HOME}/pelicarto/music")
  elseif(IS_ABSOLUTE "$ENV{HOME}")
    set(cache_root "$ENV{HOME}/.cache/pelicarto/music")
  endif()
endif()
if(cache_root STREQUAL "")
  render()
  return()
endif()

# The key.
file(STRINGS ${INPUTS} sources)
list(SORT sources)
set(material "compiler ${COMPILER}\n")
foreach(source IN LISTS sources)
  file(SHA256 ${source} digest)
  get_filename_component(name ${source} NAME)
  string(APPEND material "${name} ${digest}\n")
endforeach()
file(SIZE ${SOUNDFONT} font_size)
file(TIMESTAMP ${SOUNDFONT} font_time "%Y%m%d%H%M%S" UTC)
string(APPEND material "soundfont ${SOUNDFONT} ${font_size} ${font_time}\n")
foreach(tool ${FLUIDSYNTH} ${LAME})
  execute_process(COMMAND ${tool} --version OUTPUT_VARIABLE version ERROR_VARIABLE version)
  string(APPEND material "${tool} ${version}\n")
endforeach()
string(SHA256 key "${material}")
set(entry ${cache_root}/${key})

set(complete 1)
foreach(track IN LISTS tracks)
  if(NOT EXISTS ${entry}/${track}.mp3)
    set(complete 0)
  endif()
endforeach()

if(complete)
  message(STATUS "Music: the tracks of these sources were rendered before; taken from ${entry}")
  foreach(track IN LISTS tracks)
    file(COPY_FILE ${entry}/${track}.mp3 ${DATA_DIR}/${track}.mp3)
  endforeach()
  return()
endif()

render()
# Into the cache: a folder of its own first, then renamed, so a half-written entry is never used.
string(RANDOM LENGTH 12 suffix)
set(partial ${cache_root}/.partial-${key}-${suffix})
file(MAKE_DIRECTORY ${partial})
foreach(track IN LISTS tracks)
  file(COPY_FILE ${DATA_DIR}/${track}.mp3 ${partial}/${track}.mp3)
endforeach()
file(WRITE ${partial}/KEY.txt "${material}")
file(RENAME ${partial} ${entry} RESULT moved)
if(NOT moved STREQUAL "0")
  file(REMOVE_RECURSE ${partial})  # another build put the same entry there first
endif()
