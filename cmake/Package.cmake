# The Debian package, built by `cpack -G DEB` (scripts/package does it with
# Debian's own flags, reproducibly). Its run-time dependencies come from the
# binary itself through dpkg-shlibdeps. There is no CPack source package: a
# source release is `scripts/release`, the tracked files of a commit.

set(GRADIENT_WINDOW_MAINTAINER
    "gradient-window maintainers <maintainers@users.noreply.c-seed-1f16f80d.example>"
    CACHE STRING "The package's Maintainer field")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${GRADIENT_WINDOW_MAINTAINER})
# Debian's builders leave the program unstripped on DEB_BUILD_OPTIONS=nostrip
# (scripts/package turns this off then).
option(GRADIENT_WINDOW_STRIP "Strip the packaged program, its debug information kept apart" ON)
set(CPACK_STRIP_FILES ${GRADIENT_WINDOW_STRIP})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "four-corner colour gradient in a window")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "gradient-window opens a ${SCENE_WIDTH} x ${SCENE_HEIGHT} window and shows a colour gradient between
four corners: red at the top left, green at the top right, blue at the
bottom right and white at the bottom left. The picture is computed once, in
double precision. The window stays open until Escape is pressed or it is
closed.

It runs on SDL 1.2: the classic library or sdl12-compat.")
# CPack writes the source package's settings here rather than where CMake
# looks for them, so that no package_source target is made.
set(CPACK_SOURCE_OUTPUT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack/unused-source-package.cmake)
include(CPack)
