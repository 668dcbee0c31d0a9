# `cpack -G DEB` makes a Debian package of the installed tree. Its library
# dependencies are computed from the program (dpkg-shlibdeps); what the
# program loads by other means is named here: the fonts its windows ask for
# and Qt's SVG icon engine for the scalable icon.
set(CPACK_PACKAGE_NAME quendro)
set(CPACK_PACKAGE_VENDOR "L. Fittizi")
set(CPACK_PACKAGE_CONTACT "L. Fittizi <quendro@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Shows the full path and the name of a chosen file")
set(CPACK_PACKAGE_DESCRIPTION
    "Quendro is a small utility with an Italian interface: pick any file with the\n\
standard Open dialog and it shows the file's full path and its bare name.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://example.org/quendro")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, fonts-liberation, libqt6svg6")
# Qt's Wayland platform, so that the program is a native client in a Wayland
# session (without it Qt falls back to X11 through Xwayland); the platform
# themes that give the GTK desktops' Open dialog and the desktop portal's.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-gtk-platformtheme, qt6-xdgdesktopportal-platformtheme")

# What Debian asks of every package beside the program: the copyright in its
# machine-readable form, the changelog and a manual page, the last two
# compressed as dpkg wants them (gzip -9n: no name and no time stamp inside, so
# the same sources make the same package).
if(UNIX AND NOT APPLE)
    set(docs ${CMAKE_BINARY_DIR}/pkg)
    set(compressed)
    foreach(pair changelog:pkg/debian/changelog quendro.1:docs/man/quendro.1)
        string(REPLACE ":" ";" pair ${pair})
        list(GET pair 0 name)
        list(GET pair 1 source)
        add_custom_command(OUTPUT ${docs}/${name}.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${docs}
            COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh
                ${PROJECT_SOURCE_DIR}/${source} ${docs}/${name}.gz
            DEPENDS ${PROJECT_SOURCE_DIR}/${source}
            VERBATIM)
        list(APPEND compressed ${docs}/${name}.gz)
    endforeach()
    add_custom_target(quendro_package_docs ALL DEPENDS ${compressed})
    install(FILES pkg/debian/copyright ${docs}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
    install(FILES ${docs}/quendro.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake)
endif()

include(CPack)
