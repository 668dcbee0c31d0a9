# The same commit makes the same program and packages, wherever and whenever
# it is built (scripts/reproducible.sh checks it; docs/reproducible.md). The
# compiler's part is in CompilerOptions.cmake: no folder in the binaries, no
# link time in a Windows image. Here what installing and packaging would
# stamp with their own time. Included before the folders whose install
# rules strip, so that its install code runs first.

# The install, which strips the binaries, runs with SOURCE_DATE_EPOCH set:
# binutils' strip stamps a Windows image with the time it runs at unless it
# is given another one.
install(CODE "
    set(QUENDRO_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
    include(\"${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake\")
    if(NOT QUENDRO_SOURCE_DATE_EPOCH STREQUAL \"\")
        set(ENV{SOURCE_DATE_EPOCH} \${QUENDRO_SOURCE_DATE_EPOCH})
    endif()
")

# Every package's files get one time and the same permissions before it is
# packed, and what CPack stamps with the time of packing is rewritten after
# (PackageTimes.cmake).
set(CPACK_QUENDRO_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageTimes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageTimes.cmake)
