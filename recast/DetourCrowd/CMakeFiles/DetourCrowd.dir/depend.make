# Empty dependencies file for DetourCrowd.
# This may be replaced when dependencies are built.
