Recast/CMakeFiles/Recast.dir/Source/RecastAssert.cpp.o: \
  /tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/Recast/Source/RecastAssert.cpp \
  /tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/Recast/Include/RecastAssert.h
