# The Windows program handed out two ways, both made by `cpack` in the Windows
# build: an installer (NSIS; Debian's nsis provides makensis) and a portable
# ZIP. Both hold the installed tree of cmake/WindowsDeploy.cmake.
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Quendro)
set(CPACK_PACKAGE_FILE_NAME quendro-${PROJECT_VERSION}-windows-x86_64)

# A 64-bit installer (Unicode, amd64 stub) that installs under
# "Program Files" and makes a Start-menu entry for the program, with the
# program's own icon; its uninstaller takes away everything it put there.
set(CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS "-XTarget amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME Quendro)
set(CPACK_NSIS_DISPLAY_NAME Quendro)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Quendro)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_PACKAGE_EXECUTABLES quendro Quendro)
set(CPACK_NSIS_INSTALLED_ICON_NAME quendro.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/res/quendro.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/res/quendro.ico)
set(CPACK_NSIS_URL_INFO_ABOUT ${CPACK_PACKAGE_HOMEPAGE_URL})
set(CPACK_NSIS_CONTACT "quendro@example.org")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
