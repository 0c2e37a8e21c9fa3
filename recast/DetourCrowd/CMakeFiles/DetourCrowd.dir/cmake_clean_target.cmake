file(REMOVE_RECURSE
  "libDetourCrowd.a"
)
