# The Debian package of the game (cpack -G DEB, or scripts/package): the executable in
# /usr/games, its assets, the desktop entry, icons, metainfo, manual page, copyright file and
# changelog, under /usr. With SOURCE_DATE_EPOCH set (scripts/package takes the commit's date)
# every time stamp in it is that date, so two packs of one commit are the same bytes.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plowtown)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_VENDOR "Plowtown developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual 3D snow plow driving game")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Plowtown developers <dev@plowtown.invalid>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PT_HOMEPAGE}")
# The long description, wrapped for dpkg (CPack puts the summary line above it).
set(CPACK_PACKAGE_DESCRIPTION "Steer a snow plow truck through small snowed-in towns and an airport, sell
the snow you plow for coins, buy upgrades, free stuck cars and buses, bring
lost pets home and complete each level's objectives to open the exit.")
# The shared libraries' packages come from dpkg-shlibdeps (dpkg-dev); the rest the game opens
# itself: the font (found through fontconfig), EGL through SDL, and a GL driver for it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libegl-mesa0, libgl1-mesa-dri")
# Built-Using names the Debian sources linked in statically (Dear ImGui's archive, stb_truetype's
# header). CPack has no variable for the field; it writes each field as "Name: value" on its own
# line, so the field follows the recommendations' value on a line of its own.
if(PT_BUILT_USING)
  string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS "\nBuilt-Using: ${PT_BUILT_USING}")
endif()
include(CPack)
