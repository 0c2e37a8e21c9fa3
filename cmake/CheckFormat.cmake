# Fails when a C++ source of the tree differs from what clang-format makes of it (.clang-format),
# naming the files and the command that mends them. Generated data and test fixtures are left out.
# Usage: cmake -DROOT=source-dir -DCLANG_FORMAT=path -P CheckFormat.cmake
file(GLOB_RECURSE sources RELATIVE ${ROOT}
     ${ROOT}/platform/*.cpp ${ROOT}/platform/*.h ${ROOT}/game/*.cpp ${ROOT}/game/*.h ${ROOT}/app/*.cpp ${ROOT}/app/*.h
     ${ROOT}/tools/*.cpp ${ROOT}/tools/*.h ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h ${ROOT}/fuzz/*.cpp ${ROOT}/fuzz/*.h
     ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h)
list(FILTER sources EXCLUDE REGEX "^tests/fixtures/")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources} WORKING_DIRECTORY ${ROOT}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE messages)
if(NOT rc EQUAL 0)
  string(REGEX MATCHALL "[^\n:]+:[0-9]+:[0-9]+: error" hits "${messages}")
  set(bad "")
  foreach(h IN LISTS hits)
    string(REGEX REPLACE ":[0-9]+:[0-9]+: error$" "" f "${h}")
    list(APPEND bad ${f})
  endforeach()
  list(REMOVE_DUPLICATES bad)
  list(JOIN bad " " shown)
  message(FATAL_ERROR "not formatted as .clang-format says; mend with: clang-format -i ${shown}")
endif()
