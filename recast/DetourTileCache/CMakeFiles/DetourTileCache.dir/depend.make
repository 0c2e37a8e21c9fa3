# Empty dependencies file for DetourTileCache.
# This may be replaced when dependencies are built.
