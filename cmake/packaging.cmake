# Installing the harvester as a desktop program (cmake --install) and its Debian package
# (cpack -G DEB, in the build folder, once the program is built).
#
#   <prefix>/bin/harvester
#   <prefix>/share/applications/<name>.desktop
#   <prefix>/share/icons/hicolor/<size>x<size>/apps/<name>.png   16, 32, 48, 64, 128, 256
#   <prefix>/share/<name>/docs/user-guide.html
#
# The program finds its shipped files in <prefix>/share/<name> from its own folder, <prefix>/bin
# (app/setup/install_layout.h), so these folders are fixed rather than taken from GNUInstallDirs.

install(TARGETS harvester RUNTIME DESTINATION bin)
install(FILES docs/user-guide.html DESTINATION share/${LW_PROGRAM_NAME}/docs)
configure_file(packaging/desktop-entry.in ${CMAKE_BINARY_DIR}/${LW_PROGRAM_NAME}.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${LW_PROGRAM_NAME}.desktop DESTINATION share/applications)
# The icon theme's sizes the asset generator draws (20 pixels is no size of the theme).
set(LW_ICON_SIZES 16 32 48 64 128 256)
foreach(size IN LISTS LW_ICON_SIZES)
  install(FILES assets/program_icon_${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${LW_PROGRAM_NAME}.png)
endforeach()

# Packaging takes the program as it is built: it builds nothing itself.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(LW_PACKAGE_MAINTAINER
  "Keyword Harvester maintainers <maintainers@users.noreply.c-seed-b14f8d0f.example>"
  CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${LW_PROGRAM_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "霁桐软件")
set(CPACK_PACKAGE_CONTACT ${LW_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "long-tail keyword harvester for the Pinduoduo search suggestions")
# The long description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "拼多多长尾词采集助手: type seed keywords, one per line; the program expands
every seed through the shopping platform's search suggestions, lists every
new word that holds all the characters of its seed and appends it to a GBK
text file. It runs as a desktop window on X11, or without a window
(harvester --headless).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links come from dpkg-shlibdeps; these it needs besides them: the
# CJK font its toolkit maps its fonts to, the opener of its links and the certificates HTTPS
# trusts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, xdg-utils, ca-certificates")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme")
include(CPack)
