# Fails when a parameterized test of EXE is named by a bare index ("Suite/Test/3") rather than
# by its case: every INSTANTIATE_TEST_SUITE_P takes a name generator, so a test's name tells
# which case failed and stays the same from build to build.
# Usage: cmake -DEXE=path/to/test_binary -P CheckTestNames.cmake
execute_process(COMMAND ${EXE} --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc})")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(bad "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[A-Za-z0-9_]+/[A-Za-z0-9_]+\\.$")
    set(suite "${line}")
  elseif(line MATCHES "^  ([A-Za-z0-9_]+/[0-9]+)( |$)")
    list(APPEND bad "${suite}${CMAKE_MATCH_1}")
  endif()
endforeach()
if(bad)
  list(JOIN bad "\n  " shown)
  message(FATAL_ERROR "parameterized tests named by an index; give their INSTANTIATE_TEST_SUITE_P a name generator:\n  ${shown}")
endif()
