# Run by cpack for every package (the Debian package, the Windows installer
# and ZIP), so that two builds of one commit, in two folders at two times,
# pack the same bytes. The time every file and archive member gets is
# SOURCE_DATE_EPOCH where it is set, else the time of the last commit.
#  - Before packing (CPACK_PRE_BUILD_SCRIPTS): the installed files get that
#    time (a checkout's files carry the time they were checked out) and the
#    same permissions whatever the umask was.
#  - After packing (CPACK_POST_BUILD_SCRIPTS, which name the packages in
#    CPACK_PACKAGE_FILES): what CPack itself stamps with the time of packing
#    or leaves in the folder's order is rewritten (normalise_archive.py).
# The installer keeps no file times at all (CPACK_NSIS_DEFINES).
set(QUENDRO_SOURCE_DIR "${CPACK_QUENDRO_SOURCE_DIR}")
include("${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake")
set(epoch "${QUENDRO_SOURCE_DATE_EPOCH}")
if(epoch STREQUAL "")
    message(WARNING "No SOURCE_DATE_EPOCH and no Git history: the packages keep the build's times")
    return()
endif()

if(DEFINED CPACK_PACKAGE_FILES)
    execute_process(COMMAND python3 "${CMAKE_CURRENT_LIST_DIR}/normalise_archive.py" ${epoch}
        ${CPACK_PACKAGE_FILES} COMMAND_ERROR_IS_FATAL ANY)
else()
    execute_process(COMMAND chmod -R u+rwX,go+rX,go-w "${CPACK_TEMPORARY_DIRECTORY}"
        COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND find "${CPACK_TEMPORARY_DIRECTORY}" -exec touch -h -d "@${epoch}" {} +
        COMMAND_ERROR_IS_FATAL ANY)
endif()
