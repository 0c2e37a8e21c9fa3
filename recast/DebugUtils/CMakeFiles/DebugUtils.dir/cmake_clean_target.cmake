file(REMOVE_RECURSE
  "libDebugUtils.a"
)
