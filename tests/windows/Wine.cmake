# Test programs built for Windows run under Wine: QUENDRO_WINE_RUN goes before
# each test program's command (AddTest.cmake). Every Wine test of a ctest run
# shares one fresh Wine prefix and one X server, made by the
# windows_session_start fixture (quendro_test/wine_session.py) in the build
# folder and ended by windows_session_stop.
include(${PROJECT_SOURCE_DIR}/cmake/WindowsRuntime.cmake)
find_program(QUENDRO_PYTHON3 NAMES python3 HINTS /usr/bin REQUIRED)

set(QUENDRO_WINE_SESSION ${CMAKE_BINARY_DIR}/wine-session)
# The test programs find the Qt and mingw-w64 DLLs where the build took them from.
set(dll_dirs)
foreach(dir ${QUENDRO_WINDOWS_DLL_DIRS})
    list(APPEND dll_dirs --dll-dir ${dir})
endforeach()
set(QUENDRO_WINE_RUN ${QUENDRO_PYTHON3} -m quendro_test.wine_session run ${QUENDRO_WINE_SESSION}
    ${dll_dirs} --)
