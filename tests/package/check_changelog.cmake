# cmake -DNEWS=FILE -DDEBIAN_CHANGELOG=FILE -DVERSION=V -P check_changelog.cmake
#
# The top entries of upstream's history (NEWS) and, where the sources have
# it, of Debian's (debian/changelog, its upstream version) are of the
# project's version: the one place a version is written by hand is project(),
# and a release that forgot its entry fails here.

# The first line of FILE must match PATTERN (described as FORM), and the
# pattern's group GROUP must be VERSION, or with SNAPSHOTS a snapshot of it
# (VERSION~gitYYYYMMDD.COUNT.COMMIT before the release, +git after it: the entry
# scripts/package writes into a snapshot's package).
function(check_top_entry file pattern group form)
  file(STRINGS ${file} top LIMIT_COUNT 1)
  if(NOT top MATCHES "${pattern}")
    message(FATAL_ERROR "${file}: the first line is no entry ${form}: ${top}")
  endif()
  set(found "${CMAKE_MATCH_${group}}")
  string(REPLACE "." "\\." version_pattern "${VERSION}")
  if(NOT found STREQUAL VERSION AND
     NOT (ARGN STREQUAL "SNAPSHOTS" AND found MATCHES "^${version_pattern}[~+]git[0-9]+\\.[0-9]+\\.[0-9a-f]+$"))
    message(FATAL_ERROR "${file}: the top entry is of ${found}, the project is ${VERSION}")
  endif()
  message(STATUS "the top entry of ${file} is of ${found}")
endfunction()

check_top_entry(${NEWS} "^gradient-window ([^ ]+) \\([0-9-]+\\)$" 1
                "\"gradient-window VERSION (YYYY-MM-DD)\"")
if(NOT EXISTS ${DEBIAN_CHANGELOG})
  message(STATUS "no ${DEBIAN_CHANGELOG} (a release tarball leaves Debian's packaging out)")
  return()
endif()
# gradient-window ([EPOCH:]UPSTREAM-REVISION) DISTRIBUTION; urgency=...
check_top_entry(${DEBIAN_CHANGELOG} "^gradient-window \\(([0-9]+:)?([^)]+)-[^-)]+\\) " 2
                "of a Debian revision" SNAPSHOTS)
