# Resources live beside the program in resources/: locales/, the font files and the
# schema script. They are copied into the build's bin folder so that a run from the
# build tree finds them exactly where an installed program keeps them.
file(GLOB_RECURSE KESTROVA_RESOURCE_FILES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/resources/*)
set(KESTROVA_RESOURCE_STAMP ${CMAKE_BINARY_DIR}/resources.stamp)
add_custom_command(
  OUTPUT ${KESTROVA_RESOURCE_STAMP}
  COMMAND ${CMAKE_COMMAND} -DSRC=${PROJECT_SOURCE_DIR}/resources -DDST=${KESTROVA_BIN_DIR}/resources
          -P ${PROJECT_SOURCE_DIR}/cmake/CopyResources.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${KESTROVA_RESOURCE_STAMP}
  DEPENDS ${KESTROVA_RESOURCE_FILES} ${PROJECT_SOURCE_DIR}/cmake/CopyResources.cmake
  COMMENT "Copying resources beside the programs")
add_custom_target(kestrova_resources ALL DEPENDS ${KESTROVA_RESOURCE_STAMP})

# A marker that tells the program it runs from a build tree (a development run).
file(MAKE_DIRECTORY ${KESTROVA_BIN_DIR})
file(WRITE ${KESTROVA_BIN_DIR}/.kestrova-build-tree "")
# Where the test programs find the source tree's fixtures when started by hand (CTest
# names it in KESTROVA_SOURCE_DIR); a path compiled in would differ in every clone and
# defeat the compiler cache.
file(WRITE ${KESTROVA_BIN_DIR}/.kestrova-source-dir "${PROJECT_SOURCE_DIR}")
