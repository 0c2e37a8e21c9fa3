Detour/CMakeFiles/Detour.dir/Source/DetourAlloc.cpp.o: \
  /tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/Detour/Source/DetourAlloc.cpp \
  /usr/share/emscripten/cache/sysroot/include/compat/stdlib.h \
  /usr/share/emscripten/cache/sysroot/include/c++/v1/stdlib.h \
  /usr/share/emscripten/cache/sysroot/include/c++/v1/__config \
  /usr/share/emscripten/cache/sysroot/include/c++/v1/__config_site \
  /usr/share/emscripten/cache/sysroot/include/pthread.h \
  /usr/share/emscripten/cache/sysroot/include/stdlib.h \
  /usr/share/emscripten/cache/sysroot/include/features.h \
  /usr/share/emscripten/cache/sysroot/include/bits/alltypes.h \
  /usr/share/emscripten/cache/sysroot/include/alloca.h \
  /tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/Detour/Include/DetourAlloc.h \
  /usr/share/emscripten/cache/sysroot/include/c++/v1/stddef.h \
  /usr/lib/llvm-14/lib/clang/14.0.6/include/stddef.h \
  /usr/lib/llvm-14/lib/clang/14.0.6/include/__stddef_max_align_t.h \
  /usr/share/emscripten/cache/sysroot/include/c++/v1/__nullptr
