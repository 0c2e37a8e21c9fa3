# Debian's build flags, from dpkg-buildflags with every hardening feature on: the stack
# protector, FORTIFY_SOURCE, format checks, read-only relocations and immediate binding (BIND_NOW);
# beside them stack-clash protection and, on x86, control-flow protection (CET).
#   PT_BUILDFLAGS=hardening  (the default) those flags; the build type keeps its optimisation
#   PT_BUILDFLAGS=package    everything dpkg-buildflags gives (its -O2 and -g instead of the build
#                            type's optimisation, source paths mapped to "."), as a Debian
#                            package build uses them; scripts/package builds this way
#   PT_BUILDFLAGS=none       no flags of our own
# Sanitizer, fuzzing and cross builds take none (their runtimes and targets bring their own).
set(PT_BUILDFLAGS hardening CACHE STRING "Debian build flags: none, hardening or package")
set_property(CACHE PT_BUILDFLAGS PROPERTY STRINGS none hardening package)
find_program(PT_DPKG_BUILDFLAGS dpkg-buildflags)
if(PT_SANITIZE OR PT_FUZZ OR CMAKE_CROSSCOMPILING OR NOT PT_DPKG_BUILDFLAGS OR PT_BUILDFLAGS STREQUAL "none")
  if(PT_BUILDFLAGS STREQUAL "package" AND NOT PT_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "PT_BUILDFLAGS=package needs dpkg-buildflags (Debian package dpkg-dev)")
  endif()
  return()
endif()
if(NOT PT_BUILDFLAGS MATCHES "^(hardening|package)$")
  message(FATAL_ERROR "PT_BUILDFLAGS is ${PT_BUILDFLAGS}: expected none, hardening or package")
endif()

function(pt_dpkg_buildflag name out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${PT_DPKG_BUILDFLAGS} --get ${name}
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE flags RESULT_VARIABLE rc
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${name} failed")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  if(PT_BUILDFLAGS STREQUAL "hardening")
    # Optimisation, debug information and path mapping stay the build type's.
    list(FILTER flags EXCLUDE REGEX "^(-g[0-9]*|-O[0-9s]?|-f(file|debug|macro)-prefix-map=.*)$")
  endif()
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

pt_dpkg_buildflag(CPPFLAGS pt_cppflags)
pt_dpkg_buildflag(CXXFLAGS pt_cxxflags)
pt_dpkg_buildflag(LDFLAGS pt_ldflags)
include(CheckCXXCompilerFlag)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "PT_HAS${flag}" has)
  check_cxx_compiler_flag(${flag} ${has})
  if(${has} AND NOT flag IN_LIST pt_cxxflags)
    list(APPEND pt_cxxflags ${flag})
  endif()
endforeach()
if(PT_BUILDFLAGS STREQUAL "package")
  # dpkg-buildflags maps the source folder to "."; the build folder is mapped too, so two builds
  # of one commit in different folders make the same objects (the build id hashes them all).
  list(APPEND pt_cxxflags -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
  # dpkg-buildflags' -O2 holds: the build type only turns assertions off.
  set(CMAKE_CXX_FLAGS_RELEASE "-DNDEBUG")
endif()
list(JOIN pt_cppflags " " pt_cppflags)
list(JOIN pt_cxxflags " " pt_cxxflags)
list(JOIN pt_ldflags " " pt_ldflags)
set(CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS} ${pt_cppflags} ${pt_cxxflags}")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS "${CMAKE_${kind}_LINKER_FLAGS} ${pt_ldflags}")
endforeach()
message(STATUS "Debian build flags (${PT_BUILDFLAGS}): ${pt_cppflags} ${pt_cxxflags}; link: ${pt_ldflags}")
