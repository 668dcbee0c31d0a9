# Where the Windows program's DLLs come from when it is cross-built: the
# Windows Qt, and the mingw-w64 runtime (the C++ library, GCC's unwinder and
# POSIX threads, and the stack protector's and fortified calls' libssp) that the
# compiler itself knows the place of.

get_target_property(_qt_core Qt6::Core LOCATION)
get_filename_component(_qt_bin "${_qt_core}" DIRECTORY)
set(QUENDRO_QT_PLUGIN_DIR "${_qt_bin}/../plugins")
get_filename_component(QUENDRO_QT_PLUGIN_DIR "${QUENDRO_QT_PLUGIN_DIR}" ABSOLUTE)

set(QUENDRO_WINDOWS_DLL_DIRS "${_qt_bin}")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll libssp-0.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE _found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${_found}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} knows no ${dll}")
    endif()
    get_filename_component(_dir "${_found}" DIRECTORY)
    list(APPEND QUENDRO_WINDOWS_DLL_DIRS "${_dir}")
endforeach()
list(REMOVE_DUPLICATES QUENDRO_WINDOWS_DLL_DIRS)
