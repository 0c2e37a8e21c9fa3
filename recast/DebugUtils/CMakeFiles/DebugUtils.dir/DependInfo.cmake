
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/DebugUtils/Source/DebugDraw.cpp" "DebugUtils/CMakeFiles/DebugUtils.dir/Source/DebugDraw.cpp.o" "gcc" "DebugUtils/CMakeFiles/DebugUtils.dir/Source/DebugDraw.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/DebugUtils/Source/DetourDebugDraw.cpp" "DebugUtils/CMakeFiles/DebugUtils.dir/Source/DetourDebugDraw.cpp.o" "gcc" "DebugUtils/CMakeFiles/DebugUtils.dir/Source/DetourDebugDraw.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/DebugUtils/Source/RecastDebugDraw.cpp" "DebugUtils/CMakeFiles/DebugUtils.dir/Source/RecastDebugDraw.cpp.o" "gcc" "DebugUtils/CMakeFiles/DebugUtils.dir/Source/RecastDebugDraw.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/DebugUtils/Source/RecastDump.cpp" "DebugUtils/CMakeFiles/DebugUtils.dir/Source/RecastDump.cpp.o" "gcc" "DebugUtils/CMakeFiles/DebugUtils.dir/Source/RecastDump.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/recast/Recast/CMakeFiles/Recast.dir/DependInfo.cmake"
  "/work/main/recast/Detour/CMakeFiles/Detour.dir/DependInfo.cmake"
  "/work/main/recast/DetourTileCache/CMakeFiles/DetourTileCache.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
