# The facts a maintainer may change, written once in headers: the window's
# size and the corners' colours (app/scene_constants.h), the quit keys
# (app/quit_keys.h) and the icons' sizes (tools/icon_sizes.h). Their one
# reader is tools/scene_facts.cpp,
# built and run here as the build configures; every rule, script and test
# takes the facts from its output.
#
# The reader runs on this machine, so this machine's compiler builds it: the
# build's own, or where the build cross-compiles, GRADIENT_WINDOW_BUILD_CXX
# (c++ unless set). It needs nothing of the target but SDL 1.2's key
# symbols, a header alone.
#
# Sets SCENE_FACTS_READER (the reader, which scripts and tests run),
# SCENE_WIDTH and SCENE_HEIGHT, SCENE_TOP_LEFT, SCENE_TOP_RIGHT,
# SCENE_BOTTOM_RIGHT and SCENE_BOTTOM_LEFT (each RRGGBBAA), QUIT_KEY_LABELS
# (a list, as keyboards label the keys) and ICON_SIZES (a list).

if(CMAKE_CROSSCOMPILING)
  set(GRADIENT_WINDOW_BUILD_CXX c++ CACHE STRING
      "This machine's C++ compiler, for the scene-facts reader of a cross build")
  set(facts_compiler ${GRADIENT_WINDOW_BUILD_CXX})
else()
  set(facts_compiler ${CMAKE_CXX_COMPILER})
endif()
set(SCENE_FACTS_READER ${CMAKE_BINARY_DIR}/scene-facts)
set(facts_sources
  ${PROJECT_SOURCE_DIR}/tools/scene_facts.cpp ${PROJECT_SOURCE_DIR}/tools/icon_sizes.h
  ${PROJECT_SOURCE_DIR}/app/scene_constants.h ${PROJECT_SOURCE_DIR}/app/quit_keys.h
  ${PROJECT_SOURCE_DIR}/gradient/packed_color.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${facts_sources})
set(facts_includes -I${PROJECT_SOURCE_DIR}/app -I${PROJECT_SOURCE_DIR}/gradient
    -I${PROJECT_SOURCE_DIR}/tools)
foreach(directory ${SDL_INCLUDE_DIRS})
  list(APPEND facts_includes -I${directory})
endforeach()
set(facts_warnings -Wall -Wextra -Wpedantic)
if(GRADIENT_WINDOW_WERROR)
  list(APPEND facts_warnings -Werror)
endif()
execute_process(
  COMMAND ${facts_compiler} -std=c++17 ${facts_warnings} ${facts_includes}
          -o ${SCENE_FACTS_READER} ${PROJECT_SOURCE_DIR}/tools/scene_facts.cpp
  RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The scene-facts reader (tools/scene_facts.cpp) did not build with "
                      "${facts_compiler}:\n${said}")
endif()
execute_process(COMMAND ${SCENE_FACTS_READER} RESULT_VARIABLE status OUTPUT_VARIABLE facts)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The scene-facts reader ${SCENE_FACTS_READER} failed (${status})")
endif()

set(QUIT_KEY_LABELS "")
set(ICON_SIZES "")
string(REPLACE "\n" ";" facts_lines "${facts}")
foreach(line IN LISTS facts_lines)
  if(line MATCHES "^(width|height) ([0-9]+)$")
    string(TOUPPER ${CMAKE_MATCH_1} dimension)
    set(SCENE_${dimension} ${CMAKE_MATCH_2})
  elseif(line MATCHES "^corner (top|bottom)-(left|right) ([0-9A-F]+)$")
    string(TOUPPER "SCENE_${CMAKE_MATCH_1}_${CMAKE_MATCH_2}" place)
    set(${place} ${CMAKE_MATCH_3})
  elseif(line MATCHES "^quit-key (.+)$")
    list(APPEND QUIT_KEY_LABELS "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^icon-size ([0-9]+)$")
    list(APPEND ICON_SIZES ${CMAKE_MATCH_1})
  elseif(NOT line STREQUAL "")
    message(FATAL_ERROR "The scene-facts reader printed a line this file does not know: ${line}")
  endif()
endforeach()
foreach(fact SCENE_WIDTH SCENE_HEIGHT SCENE_TOP_LEFT SCENE_TOP_RIGHT SCENE_BOTTOM_RIGHT
             SCENE_BOTTOM_LEFT QUIT_KEY_LABELS ICON_SIZES)
  if("${${fact}}" STREQUAL "")
    message(FATAL_ERROR "The scene-facts reader gave no ${fact}:\n${facts}")
  endif()
endforeach()
