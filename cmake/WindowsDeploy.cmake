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

find_program(QUENDRO_OBJDUMP NAMES x86_64-w64-mingw32-objdump REQUIRED)
install(CODE "
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND \"${QUENDRO_OBJDUMP}\")
    file(GET_RUNTIME_DEPENDENCIES
        EXECUTABLES \"$<TARGET_FILE:quendro>\"
        MODULES ${plugin_files}
        DIRECTORIES ${QUENDRO_WINDOWS_DLL_DIRS}
        RESOLVED_DEPENDENCIES_VAR found
        UNRESOLVED_DEPENDENCIES_VAR system)
    # What is found nowhere here is Windows' own (KERNEL32.dll, USER32.dll, ...).
    file(INSTALL \${found} DESTINATION \"\${CMAKE_INSTALL_PREFIX}\")
")

set(qt_texts /usr/share/qt6/translations/qtbase_it.qm)
if(NOT EXISTS ${qt_texts})
    message(FATAL_ERROR "${qt_texts} is missing: scripts/windows.sh installs it")
endif()
install(FILES ${qt_texts} DESTINATION translations)
install(FILES ${QUENDRO_RES_DIR}/qt.conf DESTINATION .)
