# The time a build of these sources stands for, in seconds since 1970, for
# whatever would otherwise stamp the time of building into what is handed
# out: SOURCE_DATE_EPOCH where it is set, else the time of the last commit of
# the Git checkout in QUENDRO_SOURCE_DIR. Sets QUENDRO_SOURCE_DATE_EPOCH
# (empty where neither is known). Included by scripts that run while
# installing and packaging.
set(QUENDRO_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(QUENDRO_SOURCE_DATE_EPOCH STREQUAL "")
    execute_process(COMMAND git -C "${QUENDRO_SOURCE_DIR}" log -1 --format=%ct
        OUTPUT_VARIABLE QUENDRO_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_QUIET RESULT_VARIABLE _status)
    if(NOT _status EQUAL 0)
        set(QUENDRO_SOURCE_DATE_EPOCH "")
    endif()
endif()
if(NOT QUENDRO_SOURCE_DATE_EPOCH MATCHES "^[0-9]*$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: ${QUENDRO_SOURCE_DATE_EPOCH}")
endif()
