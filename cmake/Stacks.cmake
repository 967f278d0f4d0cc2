# The SDL 1.2 stacks the tests run on, as tests/stacks lists them, and the
# check that the stack settings scripts/sdl-stacks prints name exactly them.
#
# Sets LIBRARY_STACK_NAMES and ROOT_STACK_NAMES (lists of the stacks' names,
# made as libraries and as roots).

set(STACKS_TABLE ${PROJECT_SOURCE_DIR}/tests/stacks)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${STACKS_TABLE})
file(STRINGS ${STACKS_TABLE} stack_lines REGEX "^[^#]")
set(LIBRARY_STACK_NAMES "")
set(ROOT_STACK_NAMES "")
foreach(line IN LISTS stack_lines)
  if(line MATCHES "^([^ ]+) +[^ ]+ +(library|root) +[^ ]+ +[^ ].*$")
    string(TOUPPER ${CMAKE_MATCH_2} made)
    list(APPEND ${made}_STACK_NAMES ${CMAKE_MATCH_1})
  elseif(NOT line MATCHES "^ *$")
    message(FATAL_ERROR "tests/stacks: a line that is no stack (NAME SUITE library|root PACKAGES SDL): ${line}")
  endif()
endforeach()

# check_stack_settings(variable made names)
#
# Fails where the entries NAME=VALUE of the stack setting name other stacks
# than those of the table made so: settings written before the table changed.
function(check_stack_settings variable made)
  set(given "")
  foreach(entry ${${variable}})
    string(REGEX REPLACE "=.*" "" name "${entry}")
    list(APPEND given ${name})
  endforeach()
  if(NOT given STREQUAL "${ARGN}")
    list(JOIN given ", " given)
    list(JOIN ARGN ", " listed)
    message(FATAL_ERROR "${variable} names the stacks ${given}; tests/stacks lists ${listed} made "
                        "as ${made}s: make the settings again (scripts/sdl-stacks, or scripts/test stacks)")
  endif()
endfunction()
