# The Windows build's install layout and its packages (cpack in build/windows, once the
# programs are built): an NSIS setup program and a zip, in one run of cpack.
#
#   <folder>\bin\harvester.exe                                   the window
#   <folder>\bin\harvester-cli.exe                               the harvest from a console
#   <folder>\share\<name>\docs\user-guide.html                   the user guide
#
# The program finds its user guide in share\<name> beside its bin folder
# (app/setup/install_layout.h), as on Linux. The setup program installs into Program Files, makes a
# Start-menu folder with the program's shortcut, the user guide's and the uninstaller's, offers a
# desktop shortcut (and adding bin to PATH, for harvester-cli.exe), and registers the uninstaller.
# The zip holds the same folder, for users who may not install: unpack it anywhere and start
# bin\harvester.exe.

install(TARGETS harvester harvester-cli RUNTIME DESTINATION bin)
install(FILES docs/user-guide.html DESTINATION share/${LW_PROGRAM_NAME}/docs)

# Packaging takes the programs as they are built: it builds nothing itself.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_PACKAGE_NAME ${LW_PROGRAM_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "霁桐软件")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "long-tail keyword harvester for the Pinduoduo search suggestions")
# keyword-harvester-<version>-win32.exe and .zip
set(CPACK_SYSTEM_NAME win32)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "KeywordHarvester")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "KeywordHarvester")
set(CPACK_STRIP_FILES ON)

# The Start menu: the program's shortcut, under the program's own name.
set(CPACK_PACKAGE_EXECUTABLES "harvester" "拼多多长尾词采集助手")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY bin)
set(CPACK_NSIS_MENU_LINKS "share/${LW_PROGRAM_NAME}/docs/user-guide.html" "使用说明")
# The options page offers the desktop shortcut (and bin on PATH); a silent install makes none.
set(CPACK_CREATE_DESKTOP_LINKS "harvester")
set(CPACK_NSIS_MODIFY_PATH ON)
set(CPACK_NSIS_PACKAGE_NAME "拼多多长尾词采集助手")
set(CPACK_NSIS_DISPLAY_NAME "拼多多长尾词采集助手")
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\harvester.exe")
set(CPACK_NSIS_MUI_ICON "${CMAKE_SOURCE_DIR}/assets/program_icon.ico")
set(CPACK_NSIS_MUI_UNIICON "${CMAKE_SOURCE_DIR}/assets/program_icon.ico")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# Chinese names in the installer and its shortcuts need a Unicode installer.
set(CPACK_NSIS_DEFINES "Unicode true")
# The uninstaller removes the program's folders; the user's output file and settings stay.
include(CPack)
