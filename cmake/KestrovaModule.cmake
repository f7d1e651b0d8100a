# kestrova_module(NAME DIRS dir... [EXCLUDE regex] [LINKS ...])
# A static library from every .cpp below the folders, except per-OS files: a file
# named *_win.cpp is built only for Windows, *_posix.cpp only elsewhere.
function(kestrova_module name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DIRS;LINKS" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_win\\.cpp$")
  endif()
  list(FILTER sources INCLUDE REGEX "\\.cpp$|\\.h$")
  set(has_cpp ${sources})
  list(FILTER has_cpp INCLUDE REGEX "\\.cpp$")
  if(has_cpp)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC kestrova_flags ${ARG_LINKS})
  else()
    # Nothing written yet: an empty interface keeps dependants linking.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE kestrova_flags ${ARG_LINKS})
  endif()
endfunction()

# kestrova_test_area(NAME DIR [GUI] [X11] [TIMEOUT SECONDS] [LABELS ...] [LOCKS ...] [LINKS ...]
#                    [ENVIRONMENT NAME=VALUE...])
# One test program per area: every .cpp in DIR plus the shared runner. Test programs
# are named tst_* so that nothing can take them for the application. Each test class
# (KESTROVA_TEST(Class) in the sources) is a CTest entry of its own, "area.Class",
# run as `tst_area Class` with a 60 s limit and the area's labels, so a failure names
# its class and `ctest -L unit` picks the quick ones. Entries run two at a time; LOCKS
# names what the area's entries share with each other (a fixed port), so CTest never
# runs two holders of one lock together. X11 areas run on the xcb platform, each entry
# on a private X server (scripts/on_xvfb.sh), for what only a window system does:
# keyboard grabs, focus between windows, real key events.
function(kestrova_test_area name dir)
  cmake_parse_arguments(ARG "GUI;X11" "TIMEOUT" "LINKS;LABELS;LOCKS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT sources)
    return()
  endif()
  set(exe tst_${name})
  add_executable(${exe} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  target_link_libraries(${exe} PRIVATE kestrova_test_support ${ARG_LINKS})
  if(ARG_GUI)
    target_compile_definitions(${exe} PRIVATE KESTROVA_TEST_GUI=1)
  endif()
  add_dependencies(${exe} kestrova_resources)
  set(classes)
  foreach(source ${sources})
    # A class added to an existing file needs a new entry: its file is read again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(STRINGS ${source} registrations REGEX "^KESTROVA_TEST\\([A-Za-z0-9_]+\\)")
    foreach(registration ${registrations})
      string(REGEX REPLACE "^KESTROVA_TEST\\(([A-Za-z0-9_]+)\\).*" "\\1" class "${registration}")
      list(APPEND classes ${class})
    endforeach()
  endforeach()
  if(NOT classes)
    message(FATAL_ERROR "No test class registered in ${dir}")
  endif()
  set(platform offscreen)
  set(launcher)
  if(ARG_X11)
    set(platform xcb)
    set(launcher bash ${PROJECT_SOURCE_DIR}/scripts/on_xvfb.sh)
  endif()
  foreach(class ${classes})
    add_test(NAME ${name}.${class} COMMAND ${launcher} $<TARGET_FILE:${exe}> ${class})
    set_tests_properties(${name}.${class} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=${platform};KESTROVA_SOURCE_DIR=${PROJECT_SOURCE_DIR};${ARG_ENVIRONMENT}"
      TIMEOUT ${ARG_TIMEOUT}
      LABELS "${ARG_LABELS}")
    if(ARG_LOCKS)
      set_tests_properties(${name}.${class} PROPERTIES RESOURCE_LOCK "${ARG_LOCKS}")
    endif()
  endforeach()
endfunction()
