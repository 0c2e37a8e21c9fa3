
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/DetourCrowd/Source/DetourCrowd.cpp" "DetourCrowd/CMakeFiles/DetourCrowd.dir/Source/DetourCrowd.cpp.o" "gcc" "DetourCrowd/CMakeFiles/DetourCrowd.dir/Source/DetourCrowd.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/DetourCrowd/Source/DetourLocalBoundary.cpp" "DetourCrowd/CMakeFiles/DetourCrowd.dir/Source/DetourLocalBoundary.cpp.o" "gcc" "DetourCrowd/CMakeFiles/DetourCrowd.dir/Source/DetourLocalBoundary.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/DetourCrowd/Source/DetourObstacleAvoidance.cpp" "DetourCrowd/CMakeFiles/DetourCrowd.dir/Source/DetourObstacleAvoidance.cpp.o" "gcc" "DetourCrowd/CMakeFiles/DetourCrowd.dir/Source/DetourObstacleAvoidance.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/DetourCrowd/Source/DetourPathCorridor.cpp" "DetourCrowd/CMakeFiles/DetourCrowd.dir/Source/DetourPathCorridor.cpp.o" "gcc" "DetourCrowd/CMakeFiles/DetourCrowd.dir/Source/DetourPathCorridor.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/DetourCrowd/Source/DetourPathQueue.cpp" "DetourCrowd/CMakeFiles/DetourCrowd.dir/Source/DetourPathQueue.cpp.o" "gcc" "DetourCrowd/CMakeFiles/DetourCrowd.dir/Source/DetourPathQueue.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/DetourCrowd/Source/DetourProximityGrid.cpp" "DetourCrowd/CMakeFiles/DetourCrowd.dir/Source/DetourProximityGrid.cpp.o" "gcc" "DetourCrowd/CMakeFiles/DetourCrowd.dir/Source/DetourProximityGrid.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/recast/Detour/CMakeFiles/Detour.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
