# Run at install time (from cmake/Install.cmake): writes one desktop entry whose Exec is the
# installed launcher's full path, then installs it (DESTDIR and the install manifest included).
# In: ENTRY_IN (the .desktop.in), ENTRY_OUT (where to write it in the build), LAUNCHER_NAME,
# BINDIR and DATADIR (relative to the prefix, or absolute).
foreach(dir BINDIR DATADIR)
  if(NOT IS_ABSOLUTE "${${dir}}")
    set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()

# Exec quoting: within double quotes a backslash, double quote, backquote or dollar sign takes a
# backslash; the file's own string escaping then doubles every backslash; % is written %%.
set(exec "${BINDIR}/${LAUNCHER_NAME}")
set(bs "\\")
string(REPLACE "${bs}" "${bs}${bs}" exec "${exec}")
foreach(special "\"" "`" "$")
  string(REPLACE "${special}" "${bs}${special}" exec "${exec}")
endforeach()
string(REPLACE "${bs}" "${bs}${bs}" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
set(LAUNCHER "\"${exec}\"")

configure_file("${ENTRY_IN}" "${ENTRY_OUT}" @ONLY)
file(INSTALL DESTINATION "${DATADIR}/applications" TYPE FILE FILES "${ENTRY_OUT}")
