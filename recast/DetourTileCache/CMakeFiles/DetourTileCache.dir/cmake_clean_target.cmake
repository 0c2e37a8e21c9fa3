file(REMOVE_RECURSE
  "libDetourTileCache.a"
)
