# Empty dependencies file for Detour.
# This may be replaced when dependencies are built.
