# pt_module(NAME DEPS a b PUBLIC_LIBS x y PRIVATE_LIBS z)
# Builds every .cpp in the calling folder into the static library pt_NAME.
# Sources include headers by their path from the repository root ("platform/core/Math.h").
set(PT_WARNINGS -Wall -Wextra -Wpedantic -Wshadow=local -Wno-unused-parameter)
# Tests: GCC 12 reports a false -Wrestrict inside libstdc++ for "literal" + std::string at -O2
# (GCC bug 105651, fixed in GCC 13); the tests concatenate strings that way all over.
set(PT_TEST_WARNINGS ${PT_WARNINGS})
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND PT_TEST_WARNINGS -Wno-restrict)
endif()

function(pt_module name)
  cmake_parse_arguments(M "" "" "DEPS;PUBLIC_LIBS;PRIVATE_LIBS;EXTRA_SOURCES" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(pt_${name} STATIC ${srcs} ${M_EXTRA_SOURCES})
  target_include_directories(pt_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(pt_${name} PRIVATE ${PT_WARNINGS})
  foreach(dep ${M_DEPS})
    target_link_libraries(pt_${name} PUBLIC pt_${dep})
  endforeach()
  if(M_PUBLIC_LIBS)
    target_link_libraries(pt_${name} PUBLIC ${M_PUBLIC_LIBS})
  endif()
  if(M_PRIVATE_LIBS)
    target_link_libraries(pt_${name} PRIVATE ${M_PRIVATE_LIBS})
  endif()
endfunction()
