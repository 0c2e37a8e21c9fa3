# Empty compiler generated dependencies file for Recast.
# This may be replaced when dependencies are built.
