# The Windows program handed out two ways, both made by `cpack` in the Windows
# build: an installer (NSIS; Debian's nsis provides makensis) and a portable
# ZIP. Both hold the installed tree of cmake/WindowsDeploy.cmake.
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Quendro)
set(CPACK_PACKAGE_FILE_NAME quendro-${PROJECT_VERSION}-windows-x86_64)

# A 64-bit installer (Unicode, amd64 stub) that installs under
# "Program Files" and makes a Start-menu entry for the program, with the
# program's own icon; its uninstaller takes away everything it put there.
set(CPACK_NSIS_EXECUTABLE ${CMAKE_CURRENT_LIST_DIR}/makensis-amd64.sh)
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
# Our licence on a page of its own before installing, as Windows installers
# show theirs (NSIS's licence page); the licences of what ships beside the
# program are in the installed folder (NOTICE.txt, licences/).
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The installed files take the time they are installed at: the installer
# keeps none of their own (its generated page settings would carry the time
# of packing, so the same sources would make another installer).
set(CPACK_NSIS_DEFINES "SetDateSave off")

# Made with every build, so the tests under Wine try what is handed out: the
# portable folder (the installed tree; nothing else beside the program) and
# the installer and ZIP.
set(QUENDRO_PORTABLE_DIR ${CMAKE_BINARY_DIR}/Quendro)
set(QUENDRO_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
set(QUENDRO_INSTALLER ${QUENDRO_PACKAGE_DIR}/${CPACK_PACKAGE_FILE_NAME}.exe)
set(QUENDRO_PORTABLE_ZIP ${QUENDRO_PACKAGE_DIR}/${CPACK_PACKAGE_FILE_NAME}.zip)
set(deploy_inputs
    ${PROJECT_SOURCE_DIR}/res/qt.conf ${PROJECT_SOURCE_DIR}/res/quendro.ico
    ${CMAKE_CURRENT_LIST_DIR}/WindowsDeploy.cmake ${CMAKE_CURRENT_LIST_DIR}/WindowsImports.cmake
    ${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake
    ${CMAKE_CURRENT_LIST_DIR}/PackageTimes.cmake ${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake
    ${CMAKE_CURRENT_LIST_DIR}/normalise_archive.py
    ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/res/licences/NOTICE.txt)
file(GLOB_RECURSE licence_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/res/licences/*)
list(APPEND deploy_inputs ${licence_files})
add_custom_command(OUTPUT ${QUENDRO_PORTABLE_DIR}/quendro.exe
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${QUENDRO_PORTABLE_DIR}
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${QUENDRO_PORTABLE_DIR} --strip
    DEPENDS quendro ${deploy_inputs}
    COMMENT "Portable folder ${QUENDRO_PORTABLE_DIR}"
    VERBATIM)
add_custom_command(OUTPUT ${QUENDRO_INSTALLER} ${QUENDRO_PORTABLE_ZIP}
    COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
        -B ${QUENDRO_PACKAGE_DIR}
    DEPENDS quendro ${deploy_inputs} ${CMAKE_CURRENT_LIST_DIR}/makensis-amd64.sh
    COMMENT "Installer and ZIP in ${QUENDRO_PACKAGE_DIR}"
    VERBATIM)
add_custom_target(windows_packages ALL
    DEPENDS ${QUENDRO_PORTABLE_DIR}/quendro.exe ${QUENDRO_INSTALLER} ${QUENDRO_PORTABLE_ZIP})
