
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/Detour/Source/DetourAlloc.cpp" "Detour/CMakeFiles/Detour.dir/Source/DetourAlloc.cpp.o" "gcc" "Detour/CMakeFiles/Detour.dir/Source/DetourAlloc.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/Detour/Source/DetourAssert.cpp" "Detour/CMakeFiles/Detour.dir/Source/DetourAssert.cpp.o" "gcc" "Detour/CMakeFiles/Detour.dir/Source/DetourAssert.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/Detour/Source/DetourCommon.cpp" "Detour/CMakeFiles/Detour.dir/Source/DetourCommon.cpp.o" "gcc" "Detour/CMakeFiles/Detour.dir/Source/DetourCommon.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/Detour/Source/DetourNavMesh.cpp" "Detour/CMakeFiles/Detour.dir/Source/DetourNavMesh.cpp.o" "gcc" "Detour/CMakeFiles/Detour.dir/Source/DetourNavMesh.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/Detour/Source/DetourNavMeshBuilder.cpp" "Detour/CMakeFiles/Detour.dir/Source/DetourNavMeshBuilder.cpp.o" "gcc" "Detour/CMakeFiles/Detour.dir/Source/DetourNavMeshBuilder.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/Detour/Source/DetourNavMeshQuery.cpp" "Detour/CMakeFiles/Detour.dir/Source/DetourNavMeshQuery.cpp.o" "gcc" "Detour/CMakeFiles/Detour.dir/Source/DetourNavMeshQuery.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/Detour/Source/DetourNode.cpp" "Detour/CMakeFiles/Detour.dir/Source/DetourNode.cpp.o" "gcc" "Detour/CMakeFiles/Detour.dir/Source/DetourNode.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
