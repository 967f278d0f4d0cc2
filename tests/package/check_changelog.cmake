# cmake -DCHANGELOG=FILE -DVERSION=V -P check_changelog.cmake
#
# The changelog's top entry is of the project's version: the one place a
# version is written by hand is project(), and a release that forgot its
# changelog entry fails here.
file(STRINGS ${CHANGELOG} top LIMIT_COUNT 1)
if(NOT top MATCHES "^gradient-window \\(([^)]+)\\) ")
  message(FATAL_ERROR "${CHANGELOG}: the first line is no changelog entry: ${top}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "${CHANGELOG}: the top entry is ${CMAKE_MATCH_1}, the project is ${VERSION}")
endif()
message(STATUS "the changelog's top entry is ${VERSION}")
