# The browser build with Debian's emscripten. scripts/web builds SDL2, Bullet, Recast/Detour,
# ImGui and stb from their Debian source packages into PT_WEB_PREFIX (its cache) and configures
# with this file; the game's CMake then finds them the same way it finds Debian's natively.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

if(NOT PT_WEB_PREFIX)
  set(PT_WEB_PREFIX "$ENV{PT_WEB_PREFIX}")
endif()
if(NOT EXISTS "${PT_WEB_PREFIX}/lib/pkgconfig/sdl2.pc")
  message(FATAL_ERROR "PT_WEB_PREFIX (${PT_WEB_PREFIX}) holds no web build of the libraries: run scripts/web")
endif()
set(PT_WEB_PREFIX "${PT_WEB_PREFIX}" CACHE PATH "The web build's libraries (made by scripts/web)")
list(APPEND CMAKE_FIND_ROOT_PATH "${PT_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${PT_WEB_PREFIX}")
# pkg-config sees only the web libraries' .pc files, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} "${PT_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PT_IMGUI_BACKENDS "${PT_WEB_PREFIX}/share/imgui/backends" CACHE PATH "")
set(PT_IMGUI_BACKEND_HEADERS "${PT_WEB_PREFIX}/include/imgui/backends" CACHE PATH "")
# WebGL 2 comes with emscripten's own GL library, linked by default.
set(GLESV2_LIBRARY "-lGL" CACHE STRING "")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-L${PT_WEB_PREFIX}/lib")
