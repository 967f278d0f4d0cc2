# cmake -DNEWS=FILE -DDEBIAN_CHANGELOG=FILE -DVERSION=V -P check_changelog.cmake
#
# The top entries of upstream's history (NEWS) and, where the sources have
# it, of Debian's (debian/changelog, its upstream version) are of the
# project's version: the one place a version is written by hand is project(),
# and a release that forgot its entry fails here.
file(STRINGS ${NEWS} top LIMIT_COUNT 1)
if(NOT top MATCHES "^gradient-window ([^ ]+) \\([0-9-]+\\)$")
  message(FATAL_ERROR "${NEWS}: the first line is no entry \"gradient-window VERSION (YYYY-MM-DD)\": ${top}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "${NEWS}: the top entry is ${CMAKE_MATCH_1}, the project is ${VERSION}")
endif()
message(STATUS "the top entry of NEWS is ${VERSION}")
if(NOT EXISTS ${DEBIAN_CHANGELOG})
  message(STATUS "no ${DEBIAN_CHANGELOG} (a release tarball leaves Debian's packaging out)")
  return()
endif()
file(STRINGS ${DEBIAN_CHANGELOG} top LIMIT_COUNT 1)
# gradient-window ([EPOCH:]UPSTREAM-REVISION) DISTRIBUTION; urgency=...
if(NOT top MATCHES "^gradient-window \\(([0-9]+:)?([^)]+)-[^-)]+\\) ")
  message(FATAL_ERROR "${DEBIAN_CHANGELOG}: the first line is no entry of a Debian revision: ${top}")
endif()
if(NOT CMAKE_MATCH_2 STREQUAL VERSION)
  message(FATAL_ERROR "${DEBIAN_CHANGELOG}: the top entry packages ${CMAKE_MATCH_2}, the project is ${VERSION}")
endif()
message(STATUS "the top entry of debian/changelog packages ${VERSION}")
