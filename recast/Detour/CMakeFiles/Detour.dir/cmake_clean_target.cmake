file(REMOVE_RECURSE
  "libDetour.a"
)
