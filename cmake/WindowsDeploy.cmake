# quendro.exe as it is handed out (portable folder, ZIP and installer alike):
# beside it the Qt DLLs, the Qt plugins it loads and the mingw-w64 runtime,
# each found by walking the imports of the program and of those plugins when
# installing, so nothing it does not load goes along; Qt's Italian texts; and
# qt.conf, which tells Qt that all of it lies beside the program.
include(${CMAKE_CURRENT_LIST_DIR}/WindowsRuntime.cmake)

# The platform plugin and the native style; the pictures are PNGs, which Qt
# reads without a plugin.
set(plugins platforms/qwindows.dll styles/qwindowsvistastyle.dll)
set(plugin_files)
foreach(plugin ${plugins})
    get_filename_component(folder ${plugin} DIRECTORY)
    install(FILES ${QUENDRO_QT_PLUGIN_DIR}/${plugin} DESTINATION ${folder})
    list(APPEND plugin_files ${QUENDRO_QT_PLUGIN_DIR}/${plugin})
endforeach()

# Stripped where the install is (cpack always strips): Debian's mingw-w64
# runtime DLLs carry their debugging information.
install(CODE "
    include(\"${CMAKE_CURRENT_LIST_DIR}/WindowsImports.cmake\")
    quendro_dll_closure(dlls \"${CMAKE_OBJDUMP}\"
        FILES \"$<TARGET_FILE:quendro>\" ${plugin_files}
        DIRECTORIES ${QUENDRO_WINDOWS_DLL_DIRS})
    set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(INSTALL \${dlls} DESTINATION \"\${folder}\")
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(dll \${dlls})
            get_filename_component(name \"\${dll}\" NAME)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${folder}/\${name}\"
                COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()
")

set(qt_texts /usr/share/qt6/translations/qtbase_it.qm)
if(NOT EXISTS ${qt_texts})
    message(FATAL_ERROR "${qt_texts} is missing: scripts/windows.sh installs it")
endif()
install(FILES ${qt_texts} DESTINATION translations)
install(FILES ${QUENDRO_RES_DIR}/qt.conf DESTINATION .)

# What we owe beside the program: our licence, which the installer also
# shows before installing; NOTICE.txt, which says what is inside under which
# licence, where the source of the Qt we ship is and how to rebuild it; the
# notices of Qt and its bundled libraries (res/licences/qt/, copied from the
# Qt source the kit is built from) with the patches the kit applies; and the
# copyright files of the Debian packages the mingw-w64 runtime comes from.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${QUENDRO_RES_DIR}/licences/NOTICE.txt DESTINATION .)
install(DIRECTORY ${QUENDRO_RES_DIR}/licences/qt/ DESTINATION licences/qt)
file(GLOB qt_patches ${PROJECT_SOURCE_DIR}/scripts/windows-qt-kit/*.patch)
install(FILES ${qt_patches} DESTINATION licences/qt/patches)
foreach(pair gcc-runtime:gcc-mingw-w64-x86-64-posix-runtime mingw-w64:mingw-w64-x86-64-dev)
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 name)
    list(GET pair 1 package)
    set(copyright /usr/share/doc/${package}/copyright)
    if(NOT EXISTS ${copyright})
        message(FATAL_ERROR "${copyright} is missing: scripts/setup.sh --windows installs it")
    endif()
    install(FILES ${copyright} DESTINATION licences/mingw-w64 RENAME ${name}-copyright.txt)
endforeach()
