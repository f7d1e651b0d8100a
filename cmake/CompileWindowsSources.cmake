# Compiles every *_win.cpp under SRC, and the shared files with Windows branches of
# their own, with the mingw-w64 compiler (syntax and types; nothing is linked).
# Fails on the first file that does not compile.
file(GLOB_RECURSE win_sources ${SRC}/*_win.cpp)
list(APPEND win_sources ${SRC}/core/paths.cpp ${SRC}/core/dotenv.cpp ${SRC}/core/clock.cpp)
file(MAKE_DIRECTORY ${OUT})
foreach(source ${win_sources})
  get_filename_component(name ${source} NAME_WE)
  execute_process(
    COMMAND ${CXX} -std=c++20 -Wall -Wextra -Werror -c ${source} -I${SRC} -o ${OUT}/${name}.o
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Windows source does not compile: ${source}")
  endif()
  message(STATUS "compiled for Windows: ${source}")
endforeach()
