# The program as Windows and macOS expect it; included where the `quendro`
# target is made. Linux needs nothing here: its desktop files are in res/.
set(QUENDRO_RES_DIR ${PROJECT_SOURCE_DIR}/res)

if(WIN32)
    # A window program (no console) with its icon, version information and
    # manifest (long paths, the current common controls, supported systems).
    set(QUENDRO_ICO ${QUENDRO_RES_DIR}/quendro.ico)
    set(QUENDRO_MANIFEST ${QUENDRO_RES_DIR}/quendro.exe.manifest)
    configure_file(${QUENDRO_RES_DIR}/quendro.rc.in ${CMAKE_CURRENT_BINARY_DIR}/quendro.rc @ONLY)
    set_target_properties(quendro PROPERTIES WIN32_EXECUTABLE ON)
    target_sources(quendro PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/quendro.rc)
    set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/quendro.rc APPEND PROPERTY
        OBJECT_DEPENDS ${QUENDRO_ICO} ${QUENDRO_MANIFEST})
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsDeploy.cmake)
endif()

if(APPLE)
    # An application bundle; its .icns is made from the committed PNGs.
    set(iconset ${CMAKE_CURRENT_BINARY_DIR}/quendro.iconset)
    set(icns ${CMAKE_CURRENT_BINARY_DIR}/quendro.icns)
    set(copies)
    foreach(pair 16:icon_16x16 32:icon_16x16@2x 32:icon_32x32 64:icon_32x32@2x
                 128:icon_128x128 256:icon_128x128@2x 256:icon_256x256)
        string(REPLACE ":" ";" pair ${pair})
        list(GET pair 0 size)
        list(GET pair 1 name)
        list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy
            ${QUENDRO_RES_DIR}/quendro-${size}.png ${iconset}/${name}.png)
    endforeach()
    add_custom_command(OUTPUT ${icns}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${iconset}
        ${copies}
        COMMAND iconutil --convert icns --output ${icns} ${iconset}
        DEPENDS ${QUENDRO_RES_DIR}/quendro-16.png ${QUENDRO_RES_DIR}/quendro-32.png
                ${QUENDRO_RES_DIR}/quendro-64.png ${QUENDRO_RES_DIR}/quendro-128.png
                ${QUENDRO_RES_DIR}/quendro-256.png
        VERBATIM)
    target_sources(quendro PRIVATE ${icns})
    set_source_files_properties(${icns} PROPERTIES MACOSX_PACKAGE_LOCATION Resources)
    set_target_properties(quendro PROPERTIES
        MACOSX_BUNDLE ON
        OUTPUT_NAME Quendro
        MACOSX_BUNDLE_BUNDLE_NAME Quendro
        MACOSX_BUNDLE_GUI_IDENTIFIER ${QUENDRO_APP_ID}
        MACOSX_BUNDLE_ICON_FILE quendro.icns
        MACOSX_BUNDLE_SHORT_VERSION_STRING ${PROJECT_VERSION}
        MACOSX_BUNDLE_BUNDLE_VERSION ${PROJECT_VERSION})
endif()
