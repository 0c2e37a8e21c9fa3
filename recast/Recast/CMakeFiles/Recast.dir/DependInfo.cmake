
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/Recast/Source/Recast.cpp" "Recast/CMakeFiles/Recast.dir/Source/Recast.cpp.o" "gcc" "Recast/CMakeFiles/Recast.dir/Source/Recast.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/Recast/Source/RecastAlloc.cpp" "Recast/CMakeFiles/Recast.dir/Source/RecastAlloc.cpp.o" "gcc" "Recast/CMakeFiles/Recast.dir/Source/RecastAlloc.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/Recast/Source/RecastArea.cpp" "Recast/CMakeFiles/Recast.dir/Source/RecastArea.cpp.o" "gcc" "Recast/CMakeFiles/Recast.dir/Source/RecastArea.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/Recast/Source/RecastAssert.cpp" "Recast/CMakeFiles/Recast.dir/Source/RecastAssert.cpp.o" "gcc" "Recast/CMakeFiles/Recast.dir/Source/RecastAssert.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/Recast/Source/RecastContour.cpp" "Recast/CMakeFiles/Recast.dir/Source/RecastContour.cpp.o" "gcc" "Recast/CMakeFiles/Recast.dir/Source/RecastContour.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/Recast/Source/RecastFilter.cpp" "Recast/CMakeFiles/Recast.dir/Source/RecastFilter.cpp.o" "gcc" "Recast/CMakeFiles/Recast.dir/Source/RecastFilter.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/Recast/Source/RecastLayers.cpp" "Recast/CMakeFiles/Recast.dir/Source/RecastLayers.cpp.o" "gcc" "Recast/CMakeFiles/Recast.dir/Source/RecastLayers.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/Recast/Source/RecastMesh.cpp" "Recast/CMakeFiles/Recast.dir/Source/RecastMesh.cpp.o" "gcc" "Recast/CMakeFiles/Recast.dir/Source/RecastMesh.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/Recast/Source/RecastMeshDetail.cpp" "Recast/CMakeFiles/Recast.dir/Source/RecastMeshDetail.cpp.o" "gcc" "Recast/CMakeFiles/Recast.dir/Source/RecastMeshDetail.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/Recast/Source/RecastRasterization.cpp" "Recast/CMakeFiles/Recast.dir/Source/RecastRasterization.cpp.o" "gcc" "Recast/CMakeFiles/Recast.dir/Source/RecastRasterization.cpp.o.d"
  "/tmp/i38src/recastnavigation-1.5.1+git20210215.e75adf8/Recast/Source/RecastRegion.cpp" "Recast/CMakeFiles/Recast.dir/Source/RecastRegion.cpp.o" "gcc" "Recast/CMakeFiles/Recast.dir/Source/RecastRegion.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
