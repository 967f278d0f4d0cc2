# What `cmake --install` and the Debian package put on the machine: the
# program on PATH, its menu entry, icons and software-centre entry, its manual
# page, and upstream's history (NEWS) and licence.
#
# The version is written once, in project(); the manual page and the
# software-centre entry take it from there, and their date from the top entry
# of NEWS (a test holds that entry to the same version).

set(PACKAGE_NAME gradient-window)
# Directories made on installing are 0755 whatever the installer's umask, in
# the package as on the machine.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(DATA ${PROJECT_SOURCE_DIR}/data)
# The desktop and AppStream ID: the reverse of the maintainers' own domain,
# c-seed-1f16f80d.example (the AppStream developer ID), with the program's name
# (underscores: menu entry IDs take no hyphens).
set(APPSTREAM_DEVELOPER_ID example.c_seed_1f16f80d)
set(APPSTREAM_ID ${APPSTREAM_DEVELOPER_ID}.gradient_window)
set(APPSTREAM_HOMEPAGE https://c-seed-1f16f80d.example/gradient-window)

# The top entry of NEWS, "gradient-window VERSION (YYYY-MM-DD)": the release's
# date.
file(STRINGS ${PROJECT_SOURCE_DIR}/NEWS top LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/NEWS)
if(NOT top MATCHES "^gradient-window [^ ]+ \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
  message(FATAL_ERROR "NEWS: the first line is no entry \"gradient-window VERSION (YYYY-MM-DD)\": ${top}")
endif()
set(RELEASE_DATE ${CMAKE_MATCH_1})

# The scene's size, its corners' colours and the quit keys, from the
# scene-facts reader (cmake/SceneFacts.cmake): named in the manual page and
# the software-centre entry (with the size of the screenshot that entry
# shows). debian/control's description writes the size by hand; tests hold
# it and every text that names a colour or a quit key to the facts.
include(${CMAKE_CURRENT_LIST_DIR}/SceneFacts.cmake)

# The corners: the eight corners of the colour cube by their names, any other
# colour as #RRGGBB (the fourth channel shows nowhere).
set(colour_cube 000000 black FF0000 red 00FF00 green 0000FF blue
                FFFF00 yellow 00FFFF cyan FF00FF magenta FFFFFF white)
foreach(place TOP_LEFT TOP_RIGHT BOTTOM_RIGHT BOTTOM_LEFT)
  string(SUBSTRING ${SCENE_${place}} 0 6 colour)
  list(FIND colour_cube ${colour} at)
  if(at EQUAL -1)
    set(SCENE_${place}_COLOUR "#${colour}")
  else()
    math(EXPR at "${at} + 1")
    list(GET colour_cube ${at} SCENE_${place}_COLOUR)
  endif()
endforeach()

# The quit keys as the texts say them: "Escape"; "Escape or Q"; "Escape, Q
# or F10".
set(QUIT_KEYS ${QUIT_KEY_LABELS})
list(POP_BACK QUIT_KEYS last_key)
list(JOIN QUIT_KEYS ", " QUIT_KEYS)
if(NOT QUIT_KEYS STREQUAL "")
  string(APPEND QUIT_KEYS " or ")
endif()
string(APPEND QUIT_KEYS ${last_key})

set(GENERATED ${CMAKE_CURRENT_BINARY_DIR}/generated)
configure_file(${DATA}/gradient-window.1.in ${GENERATED}/gradient-window.1 @ONLY)
configure_file(${DATA}/gradient-window.metainfo.xml.in ${GENERATED}/${APPSTREAM_ID}.metainfo.xml
               @ONLY)

install(TARGETS gradient-window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${DATA}/${APPSTREAM_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${GENERATED}/${APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The icons at each of their sizes (tools/icon_sizes.h, from the scene-facts
# reader).
foreach(size ${ICON_SIZES})
  install(FILES ${DATA}/icons/${size}x${size}/gradient-window.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The manual page and the history uncompressed: compressing them is the
# distribution's business (Debian's dh_compress), as is where a licence goes.
install(FILES ${GENERATED}/gradient-window.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/NEWS ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
