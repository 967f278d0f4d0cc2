# What `cmake --install` and the Debian package put on the machine: the
# program on PATH, its menu entry and icons, its manual page, and the
# copyright and changelog every Debian package carries.

set(PACKAGE_NAME gradient-window)
set(DATA ${PROJECT_SOURCE_DIR}/data)

install(TARGETS gradient-window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${DATA}/gradient-window.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${DATA}/icons/${size}x${size}/gradient-window.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Debian keeps manual pages and changelogs compressed, without a time stamp
# (gzip -n), so that the same sources give the same package.
find_program(GZIP gzip REQUIRED)
function(install_compressed source destination name)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/compressed/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/compressed
    COMMAND ${GZIP} -9 -n -c ${source} > ${compressed}
    DEPENDS ${source} VERBATIM)
  add_custom_target(compress_${name} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${destination})
endfunction()
install_compressed(${DATA}/gradient-window.1 ${CMAKE_INSTALL_MANDIR}/man1 gradient-window.1)
install_compressed(${DATA}/changelog ${CMAKE_INSTALL_DOCDIR} changelog)
install(FILES ${DATA}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(cmake/Package.cmake)
