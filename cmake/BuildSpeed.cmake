# How fast a build from nothing gets done on a 2-core machine. Each setting was kept
# because it paid in a measured cold build (bench/README.md, "Build and test time").

# mold links the programs several times faster than ld.bfd; every test program links
# the whole interface library.
option(KESTROVA_FAST_LINKER "Link with mold (or lld) when installed" ON)
if(KESTROVA_FAST_LINKER AND NOT WIN32)
  find_program(KESTROVA_MOLD ld.mold)
  find_program(KESTROVA_LLD ld.lld)
  if(KESTROVA_MOLD)
    add_link_options(-fuse-ld=mold)
  elseif(KESTROVA_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Line tables and function names (-g1) are enough for backtraces, sanitizer reports
# and profilers, at a fraction of the compile and link cost of full information.
# Configure with -DKESTROVA_DEBUG_INFO=full to step through variables in a debugger.
set(KESTROVA_DEBUG_INFO "lines" CACHE STRING "Debug information: lines or full")
set_property(CACHE KESTROVA_DEBUG_INFO PROPERTY STRINGS lines full)
if(KESTROVA_DEBUG_INFO STREQUAL "lines")
  string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_RELWITHDEBINFO
         "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
  string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_DEBUG "${CMAKE_CXX_FLAGS_DEBUG}")
endif()

# Unity builds: each batch of a target's sources is compiled as one translation unit,
# so Qt's, OpenCV's and the JSON library's headers are parsed once per batch instead
# of once per file. A file that cannot share a unit (a name of its own in an anonymous
# namespace clashing with a neighbour's) is renamed, not excluded.
option(KESTROVA_UNITY_BUILD "Compile sources in batches" ON)
if(KESTROVA_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()
