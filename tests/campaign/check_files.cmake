# Runs "pelicarto-mission check" on every mission and episode file of the game folder GAME with
# the program PROGRAM. Fails when a file is rejected or its summary has a note (a mothership the
# game must raise, an objective beyond what the world holds, a field cut at the grid's edge, ...).
file(GLOB missions ${GAME}/Data/*.dmp ${GAME}/ExtraMissions/*.map ${GAME}/ExtraMissions/*.PCepz)
list(LENGTH missions count)
if(count LESS 28)
  message(FATAL_ERROR "only ${count} mission and episode files in ${GAME}: ${missions}")
endif()
foreach(file IN LISTS missions)
  execute_process(COMMAND ${PROGRAM} check ${file}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${file}: check failed (${code}):\n${out}${err}")
  endif()
  if(out MATCHES "note:" OR out MATCHES "no file" OR out MATCHES "rejected")
    message(FATAL_ERROR "${file}: check has a remark:\n${out}")
  endif()
endforeach()
message(STATUS "${count} files passed the check")
