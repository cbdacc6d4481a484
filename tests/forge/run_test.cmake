# Runs PROGRAM with ARGS (separated by spaces) and compares its exit code with EXIT_CODE and its
# standard output and standard error with the file EXPECTED, which holds the output, a line
# "--- standard error ---", then the error output.
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${PROGRAM} ${args} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(got "${out}--- standard error ---\n${err}")
file(READ ${EXPECTED} expected)
if(NOT code STREQUAL EXIT_CODE OR NOT got STREQUAL expected)
  message(FATAL_ERROR "exit code ${code} (expected ${EXIT_CODE}); output:\n${got}\nexpected:\n${expected}")
endif()
