# pt_module(NAME DEPS a b PUBLIC_LIBS x y PRIVATE_LIBS z)
# Builds every .cpp in the calling folder into the static library pt_NAME, linked to pt_a and
# pt_b. Sources include headers by their path from the repository root ("platform/core/Math.h").
# Each module's folder and declared dependencies are recorded (pt_record_module) so that the
# test suite can check that no file includes a folder its library does not depend on.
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
  pt_record_module(${name} ${CMAKE_CURRENT_SOURCE_DIR} ${M_DEPS})
endfunction()

# pt_record_module(NAME FOLDER dep...): remembers that pt_NAME is built from FOLDER (and its
# subfolders that are no module of their own) and depends on pt_dep...
function(pt_record_module name folder)
  set_property(GLOBAL APPEND PROPERTY PT_MODULES ${name})
  set_property(GLOBAL PROPERTY PT_MODULE_FOLDER_${name} ${folder})
  set_property(GLOBAL PROPERTY PT_MODULE_DEPS_${name} ${ARGN})
endfunction()

# Writes OUT: one line a module, "folder=allowed folder;allowed folder;...", the folders
# being relative to the source tree and the allowed ones being the module's own and those of
# everything it depends on, directly or not.
function(pt_write_layers out)
  get_property(mods GLOBAL PROPERTY PT_MODULES)
  set(text "")
  foreach(m ${mods})
    set(todo ${m})
    set(seen "")
    while(todo)
      list(POP_FRONT todo cur)
      if(cur IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${cur})
      get_property(deps GLOBAL PROPERTY PT_MODULE_DEPS_${cur})
      list(APPEND todo ${deps})
    endwhile()
    set(allowed "")
    foreach(s ${seen})
      get_property(f GLOBAL PROPERTY PT_MODULE_FOLDER_${s})
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${f})
      list(APPEND allowed ${rel})
    endforeach()
    get_property(f GLOBAL PROPERTY PT_MODULE_FOLDER_${m})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${f})
    string(APPEND text "${rel}=${allowed}\n")
  endforeach()
  file(GENERATE OUTPUT ${out} CONTENT "${text}")
endfunction()
