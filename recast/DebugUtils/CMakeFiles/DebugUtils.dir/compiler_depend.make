# Empty compiler generated dependencies file for DebugUtils.
# This may be replaced when dependencies are built.
