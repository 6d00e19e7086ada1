# `make install`: the program folder (both executables with the resources beside them, as in build/bin)
# under <prefix>/lib/orvenly, a link to the program in <prefix>/bin, the desktop entry and the icons.
set(ORVENLY_INSTALL_PROGRAM_DIR lib/orvenly)
install(TARGETS orvenly qovrela RUNTIME DESTINATION ${ORVENLY_INSTALL_PROGRAM_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${ORVENLY_INSTALL_PROGRAM_DIR}
        PATTERN "*.py" EXCLUDE PATTERN "CMakeLists.txt" EXCLUDE PATTERN "__pycache__" EXCLUDE)
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/orvenly-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME orvenly.png)
endforeach()
install(CODE "set(ORVENLY_DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/cmake/orvenly.desktop.in\")")
install(CODE [[
  set(bin "${CMAKE_INSTALL_PREFIX}/bin")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${bin}")
  file(CREATE_LINK "../lib/orvenly/orvenly" "$ENV{DESTDIR}${bin}/orvenly" SYMBOLIC)
  set(ORVENLY_INSTALL_BIN "${bin}")
  configure_file("${ORVENLY_DESKTOP_TEMPLATE}" "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/orvenly.desktop" @ONLY)
  message(STATUS "Installed: ${bin}/orvenly and its desktop entry")
]])
