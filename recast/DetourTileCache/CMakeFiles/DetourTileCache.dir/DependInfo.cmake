
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/DetourTileCache/Source/DetourTileCache.cpp" "DetourTileCache/CMakeFiles/DetourTileCache.dir/Source/DetourTileCache.cpp.o" "gcc" "DetourTileCache/CMakeFiles/DetourTileCache.dir/Source/DetourTileCache.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/DetourTileCache/Source/DetourTileCacheBuilder.cpp" "DetourTileCache/CMakeFiles/DetourTileCache.dir/Source/DetourTileCacheBuilder.cpp.o" "gcc" "DetourTileCache/CMakeFiles/DetourTileCache.dir/Source/DetourTileCacheBuilder.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/recast/Detour/CMakeFiles/Detour.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
