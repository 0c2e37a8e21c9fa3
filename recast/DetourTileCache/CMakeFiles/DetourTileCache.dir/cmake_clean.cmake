file(REMOVE_RECURSE
  "CMakeFiles/DetourTileCache.dir/Source/DetourTileCache.cpp.o"
  "CMakeFiles/DetourTileCache.dir/Source/DetourTileCache.cpp.o.d"
  "CMakeFiles/DetourTileCache.dir/Source/DetourTileCacheBuilder.cpp.o"
  "CMakeFiles/DetourTileCache.dir/Source/DetourTileCacheBuilder.cpp.o.d"
  "libDetourTileCache.a"
  "libDetourTileCache.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/DetourTileCache.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
