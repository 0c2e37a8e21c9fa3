file(REMOVE_RECURSE
  "libRecast.a"
)
