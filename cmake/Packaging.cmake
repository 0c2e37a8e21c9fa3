# The Debian package of the game (cpack -G DEB, or scripts/package): the executable, its
# assets, the desktop entry, icons, metainfo and manual page, installed under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plowtown)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Plowtown developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual 3D snow plow driving game")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The studio has no public address yet; the package names a placeholder.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Plowtown developers <maintainers@plowtown.invalid>")
# The long description, wrapped for dpkg (CPack puts the summary line above it).
set(CPACK_PACKAGE_DESCRIPTION "Steer a snow plow truck through small snowed-in towns and an airport, sell
the snow you plow for coins, buy upgrades, free stuck cars and buses, bring
lost pets home and complete each level's objectives to open the exit.")
# The shared libraries' packages come from dpkg-shlibdeps (dpkg-dev); the rest the game opens
# itself: the font, EGL through SDL, and a GL driver for it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libegl-mesa0, libgl1-mesa-dri")
include(CPack)
