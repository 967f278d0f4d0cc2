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

# The top entry of NEWS, "gradient-window 1.0 (2026-12-22)": the release's
# date.
file(STRINGS ${PROJECT_SOURCE_DIR}/NEWS top LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/NEWS)
if(NOT top MATCHES "^gradient-window [^ ]+ \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
  message(FATAL_ERROR "NEWS: the first line is no entry \"gradient-window VERSION (YYYY-MM-DD)\": ${top}")
endif()
set(RELEASE_DATE ${CMAKE_MATCH_1})

# The scene's size, written once in app/scene.h: the window's size in the
# manual page and the software-centre entry, and the size of the screenshot
# that entry shows. debian/control's description writes it by hand, and a
# test holds it to app/scene.h.
file(STRINGS ${PROJECT_SOURCE_DIR}/app/scene.h scene_sizes
     REGEX "^constexpr int Scene(Width|Height) = [0-9]+;")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/scene.h)
foreach(line ${scene_sizes})
  if(line MATCHES "Scene(Width|Height) = ([0-9]+);")
    string(TOUPPER ${CMAKE_MATCH_1} dimension)
    set(SCENE_${dimension} ${CMAKE_MATCH_2})
  endif()
endforeach()
if(NOT SCENE_WIDTH OR NOT SCENE_HEIGHT)
  message(FATAL_ERROR "app/scene.h: no SceneWidth and SceneHeight")
endif()

# The scene's corners, written once in app/scene.h, named in the manual page
# and the software-centre entry: the eight corners of the colour cube by
# their names, any other colour as #RRGGBB (the fourth channel shows nowhere).
# A test holds every text that names them to app/scene.h.
file(STRINGS ${PROJECT_SOURCE_DIR}/app/scene.h scene_corners REGEX "SceneCorners = {")
set(digit "[0-9A-Fa-f]")
set(corner "0x(${digit}${digit}${digit}${digit}${digit}${digit})${digit}${digit}")
if(NOT scene_corners MATCHES "{${corner}, ${corner}, ${corner}, ${corner}}")
  message(FATAL_ERROR "app/scene.h: no SceneCorners of four 0xRRGGBBAA colours")
endif()
set(colour_cube 000000 black FF0000 red 00FF00 green 0000FF blue
                FFFF00 yellow 00FFFF cyan FF00FF magenta FFFFFF white)
set(match 1)
foreach(place TOP_LEFT TOP_RIGHT BOTTOM_RIGHT BOTTOM_LEFT)
  string(TOUPPER ${CMAKE_MATCH_${match}} colour)
  math(EXPR match "${match} + 1")
  list(FIND colour_cube ${colour} at)
  if(at EQUAL -1)
    set(SCENE_${place}_COLOUR "#${colour}")
  else()
    math(EXPR at "${at} + 1")
    list(GET colour_cube ${at} SCENE_${place}_COLOUR)
  endif()
endforeach()

# The keys that end the program, written once in its quit test
# (app/events.cpp, each compared as "keysym.sym == SDLK_NAME"), named in the
# manual page and the software-centre entry as keyboards label them:
# "Escape", "Q", "F10"; two or more as "Escape or Q".
file(STRINGS ${PROJECT_SOURCE_DIR}/app/events.cpp quit_lines REGEX "keysym\\.sym == SDLK_")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/events.cpp)
string(REGEX MATCHALL "== SDLK_[A-Za-z0-9_]+" quit_keys "${quit_lines}")
if(NOT quit_keys)
  message(FATAL_ERROR "app/events.cpp: no key compared as keysym.sym == SDLK_NAME")
endif()
set(QUIT_KEYS "")
foreach(key ${quit_keys})
  string(REGEX REPLACE "^== SDLK_" "" key ${key})
  string(SUBSTRING ${key} 0 1 first)
  string(SUBSTRING ${key} 1 -1 rest)
  string(TOUPPER ${first} first)
  string(TOLOWER "${rest}" rest)
  if(QUIT_KEYS)
    string(REGEX REPLACE " or " ", " QUIT_KEYS "${QUIT_KEYS}")
    string(APPEND QUIT_KEYS " or ")
  endif()
  string(APPEND QUIT_KEYS ${first}${rest})
endforeach()

set(GENERATED ${CMAKE_CURRENT_BINARY_DIR}/generated)
configure_file(${DATA}/gradient-window.1.in ${GENERATED}/gradient-window.1 @ONLY)
configure_file(${DATA}/gradient-window.metainfo.xml.in ${GENERATED}/${APPSTREAM_ID}.metainfo.xml
               @ONLY)

install(TARGETS gradient-window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${DATA}/${APPSTREAM_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${GENERATED}/${APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The icons' sizes, written once in tools/icon_sizes.h.
file(STRINGS ${PROJECT_SOURCE_DIR}/tools/icon_sizes.h icon_sizes
     REGEX "^constexpr int IconSizes\\[\\] = {[0-9, ]+};")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/icon_sizes.h)
if(NOT icon_sizes MATCHES "{([0-9, ]+)}")
  message(FATAL_ERROR "tools/icon_sizes.h: no IconSizes")
endif()
string(REPLACE ", " ";" ICON_SIZES "${CMAKE_MATCH_1}")
foreach(size ${ICON_SIZES})
  install(FILES ${DATA}/icons/${size}x${size}/gradient-window.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The manual page and the history uncompressed: compressing them is the
# distribution's business (Debian's dh_compress), as is where a licence goes.
install(FILES ${GENERATED}/gradient-window.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/NEWS ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
