Detour/CMakeFiles/Detour.dir/Source/DetourAssert.cpp.o: \
  /tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/Detour/Source/DetourAssert.cpp \
  /tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/Detour/Include/DetourAssert.h
