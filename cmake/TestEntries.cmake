# Helpers for registering tests, shared by the test directories.

include(GoogleTest)

# The time limits (TIMEOUT) of the entries, in seconds: each far beyond what
# a working build and program need on a busy two-processor machine, so that
# only an entry that hangs reaches its limit. The entries wait for what they
# need under limits of their own (tests/harness/time_limits.h), well within
# these, and a wait that gives up says what it waited for; of an entry ended
# at its limit, ctest shows what it wrote up to then.
set(UNIT_TEST_SECONDS 300)    # unit tests, under the sanitizers or an emulator too
set(WINDOW_TEST_SECONDS 600)  # one test of the program in a window, a terminal or a compositor
set(MEMCHECK_SECONDS 1800)    # the program's session under valgrind
set(SCRIPT_TEST_SECONDS 1800) # the checks that build, package or release the project

# limit_untimed_entries(seconds)
#
# Gives every entry of the calling directory that has no time limit this
# one, once the directory's file has been read (whatever return() ends it).
function(limit_untimed_entries seconds)
  # A deferred call's arguments are read when it runs: the limit is written in.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL apply_time_limit ${seconds})")
endfunction()
function(apply_time_limit seconds)
  get_property(entries DIRECTORY PROPERTY TESTS)
  foreach(entry ${entries})
    get_test_property(${entry} TIMEOUT limit)
    if(NOT limit)
      set_tests_properties(${entry} PROPERTIES TIMEOUT ${seconds})
    endif()
  endforeach()
endfunction()

# add_single_gtest(NAME name TEST Suite.Test COMMAND command... [PROPERTIES ...])
#
# A ctest entry that runs one GoogleTest test of an executable through its
# command. It fails when the filter selects no test (a renamed or removed
# test), and a skip is reported as a skip.
function(add_single_gtest)
  cmake_parse_arguments(PARSE_ARGV 0 entry "" "NAME;TEST" "COMMAND;PROPERTIES")
  add_test(NAME ${entry_NAME} COMMAND ${entry_COMMAND} --gtest_filter=${entry_TEST})
  set_tests_properties(${entry_NAME} PROPERTIES
    FAIL_REGULAR_EXPRESSION "Running 0 tests"
    SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
    ${entry_PROPERTIES})
endfunction()

# leave_out(what reason)
#
# For tests that cannot be built here: where the tests are required
# (GRADIENT_WINDOW_TESTS=ON) configuring fails, otherwise they are left out
# with the reason said.
function(leave_out what reason)
  if(GRADIENT_WINDOW_TESTS STREQUAL "ON")
    message(FATAL_ERROR "GRADIENT_WINDOW_TESTS=ON: ${what} ${reason}")
  endif()
  message(STATUS "Left out: ${what} (${reason})")
endfunction()

# require_suite_programs(result what program...)
#
# As require_programs, for tests of upstream's whole suite alone: where only
# a package build's are registered (GRADIENT_WINDOW_TEST_SET=build), result
# is FALSE and the tests are said to be left out.
function(require_suite_programs result what)
  if(GRADIENT_WINDOW_TEST_SET STREQUAL "all")
    require_programs(found "${what}" ${ARGN})
    set(${result} ${found} PARENT_SCOPE)
  else()
    message(STATUS "Left out (GRADIENT_WINDOW_TEST_SET=build): ${what}")
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# require_programs(result what program...)
#
# Sets result to TRUE when every program is on PATH; otherwise leave_out.
function(require_programs result what)
  set(missing "")
  foreach(program ${ARGN})
    find_program(PROGRAM_${program} ${program})
    if(NOT PROGRAM_${program})
      list(APPEND missing ${program})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " missing)
    leave_out("${what}" "they need ${missing}")
    set(${result} FALSE PARENT_SCOPE)
  else()
    set(${result} TRUE PARENT_SCOPE)
  endif()
endfunction()

# discover_gtests(target variant environment [property value...])
#
# Registers each GoogleTest test of the target as Suite.Test.variant, with the
# environment (a list of NAME=VALUE) and the further properties, which set
# its TIMEOUT. A renamed test is found again at the next build, so no entry
# can select nothing.
#
# gtest_discover_tests passes a list-valued property on as separate words,
# and so would keep only the first entry of an environment: the environment
# is set by a file of its own that ctest reads after the discovered tests.
function(discover_gtests target variant environment)
  set(list_name ${target}_${variant}_tests)
  gtest_discover_tests(${target} TEST_SUFFIX .${variant} TEST_LIST ${list_name} NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60 PROPERTIES ${ARGN})
  set(settings ${CMAKE_CURRENT_BINARY_DIR}/${list_name}_environment.cmake)
  file(WRITE ${settings}
    "set_tests_properties(\${${list_name}} PROPERTIES ENVIRONMENT [==[${environment}]==])\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${settings})
endfunction()

# stack_entry(entry name_variable value_variable)
#
# The name and the value of an entry NAME=VALUE of the stack settings
# (GRADIENT_WINDOW_SDL_LIBRARIES, GRADIENT_WINDOW_SDL_ROOTS).
function(stack_entry entry name_variable value_variable)
  string(REGEX REPLACE "=.*" "" name "${entry}")
  string(REGEX REPLACE "^[^=]*=" "" value "${entry}")
  set(${name_variable} "${name}" PARENT_SCOPE)
  set(${value_variable} "${value}" PARENT_SCOPE)
endfunction()

# root_loader(root variable)
#
# The command, as a list, that runs a program through a root's own loader on
# the root's libraries alone: scripts/sdl-stacks writes it into ROOT/loader.
function(root_loader root variable)
  if(NOT EXISTS "${root}/loader")
    message(FATAL_ERROR "${root}/loader is missing: scripts/sdl-stacks --loader ${root} writes it")
  endif()
  file(STRINGS "${root}/loader" words)
  set(${variable} "${words}" PARENT_SCOPE)
endfunction()

# runner_setting(command variable)
#
# GRADIENT_WINDOW_RUNNER=... for a command (a list): one word a line, so that
# a word may hold spaces (tests/window/program_fixture.h).
function(runner_setting command variable)
  list(JOIN command "\n" words)
  set(${variable} "GRADIENT_WINDOW_RUNNER=${words}" PARENT_SCOPE)
endfunction()

# The sanitizers' settings of a test on the classic SDL 1.2 and on
# sdl12-compat, empty unless GRADIENT_WINDOW_SANITIZE: under the sanitizers
# any report fails the test. Leaks are checked on the classic SDL 1.2, with
# the suppressions file naming what is not ours (its path quoted: the
# sanitizers split their options at spaces). sdl12-compat and the Mesa
# libraries SDL 2 loads leak at exit, partly from modules unloaded by then,
# which no suppression can name: there leak checks are off, and the classic
# runs and the valgrind session check our leaks.
set(CLASSIC_SANITIZER_SETTINGS "")
set(COMPAT_SANITIZER_SETTINGS "")
if(GRADIENT_WINDOW_SANITIZE)
  set(sanitizer_settings
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions='${PROJECT_SOURCE_DIR}/tests/suppressions/lsan.supp':print_suppressions=0")
  set(CLASSIC_SANITIZER_SETTINGS ${sanitizer_settings} "ASAN_OPTIONS=detect_leaks=1")
  set(COMPAT_SANITIZER_SETTINGS ${sanitizer_settings} "ASAN_OPTIONS=detect_leaks=0")
endif()

# library_stack(entry name_variable environment_variable)
#
# For an entry NAME=DIRECTORIES of SDL_LIBRARY_STACKS (tests/CMakeLists.txt):
# its name, and the environment of a test on it. The library is loaded from
# DIRECTORIES by this machine's own loader, beside this machine's libraries,
# and must come from the first of them; with none, it is the system's own.
# Only the classic library is held to leak checks (CLASSIC_SANITIZER_SETTINGS).
function(library_stack entry name_variable environment_variable)
  stack_entry("${entry}" name directories)
  string(REGEX REPLACE ":.*" "" first "${directories}")
  if(name STREQUAL "classic")
    set(environment GRADIENT_WINDOW_SDL=classic ${CLASSIC_SANITIZER_SETTINGS})
  else()
    set(environment GRADIENT_WINDOW_SDL=compat ${COMPAT_SANITIZER_SETTINGS})
  endif()
  list(APPEND environment LD_LIBRARY_PATH=${directories} GRADIENT_WINDOW_SDL_ROOT=${first})
  set(${name_variable} ${name} PARENT_SCOPE)
  set(${environment_variable} ${environment} PARENT_SCOPE)
endfunction()
