# One way to declare every test of the project, whatever runs it:
#
#   quendro_add_test(<name> LABELS <label>...
#       [SOURCES <file>...]            a QtTest program made of these files,
#                                      linking the forms' library and support/
#       [PROGRAM <program>]            the QtTest program to run (by default the
#                                      one named <name>); another test may have
#                                      made it, to run it again in another setting
#       [COMMAND <command> <arg>...]   anything else to run instead (a script)
#       [BUILD <program>]              with SOURCES and COMMAND: the test program
#                                      that SOURCES make is named <program>, and
#                                      COMMAND runs it ($<TARGET_FILE:<program>>),
#                                      e.g. through a script that starts an X server
#       [DEFINITIONS <NAME=value>...]  compile definitions of the program SOURCES make
#       [ARGS <arg>...]                arguments for the QtTest program
#       [ENVIRONMENT <VAR=value>...]   set for the test
#       [UNSET <VAR>...]               taken out of the test's environment
#       [TIMEOUT <seconds>]            120 by default
#       [RUN_SERIAL]                   runs with no other test beside it
#       [FIXTURES_SETUP <fixture>...]  sets up, cleans up or needs these fixtures
#       [FIXTURES_CLEANUP <fixture>...]
#       [FIXTURES_REQUIRED <fixture>...]
#       [SKIP_RETURN_CODE <code>]      this exit status reports the test skipped
#       [PROPERTIES <property> <value>...])  any other CTest property
#
# Every test runs in the C.UTF-8 locale, with no desktop named (so Qt's own
# Open dialog shows), with configuration, cache, data, state and runtime
# folders of its own, made afresh under the build tree for each run
# (support/private-folders.sh); QtTest programs show their windows off
# screen. Scripts find the tests' Python package (support/quendro_test)
# through PYTHONPATH, which is set here and nowhere else. A test whose output
# holds one of Qt's warnings about a connection fails, whatever its exit
# code: a signal or slot named in a .ui file that does not exist is only a
# warning at run time (support/connection-warnings.txt).
#
# HOME is the same for every test: a folder that stands for the user's home.
# Tests keep their files in their private folders, and what they start too
# (a harness that starts the program gives it folders of its own), so nothing
# ever lands in it: it is emptied before the tests and checked to be empty
# after them (check_home.py, the fixture user_home, which every test needs
# but the two that set it up and clean it up). The user's own home is never
# handed to a test.
#
# Built for Windows, a QtTest program runs under Wine in the run's Wine
# session (windows/Wine.cmake), with the label windows.
set(QUENDRO_TEST_FOLDERS ${PROJECT_BINARY_DIR}/test-folders)
set(QUENDRO_USER_HOME ${QUENDRO_TEST_FOLDERS}/user-home)
set(QUENDRO_TEST_PYTHONPATH ${CMAKE_CURRENT_LIST_DIR}/support)

# Qt's connection warnings, one text a line: each test's
# FAIL_REGULAR_EXPRESSION, and a header for the test programs' main().
set(warnings_file ${CMAKE_CURRENT_LIST_DIR}/support/connection-warnings.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${warnings_file})
file(STRINGS ${warnings_file} warnings REGEX "^[^#]")
set(QUENDRO_CONNECTION_WARNINGS)
set(warnings_cxx)
foreach(warning IN LISTS warnings)
    if(warning MATCHES "[\"\\\\;]")
        message(FATAL_ERROR "${warnings_file}: no quotes, backslashes or semicolons: ${warning}")
    endif()
    string(REGEX REPLACE "([][.*+?^$()|{}])" "\\\\\\1" pattern "${warning}")
    list(APPEND QUENDRO_CONNECTION_WARNINGS "${pattern}")
    string(APPEND warnings_cxx "    \"${warning}\",\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/generated/ConnectionWarnings.h CONTENT
"// Made by tests/AddTest.cmake from tests/support/connection-warnings.txt.
#pragma once

inline constexpr const char* connectionWarnings[] = {
${warnings_cxx}};
")

function(quendro_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "RUN_SERIAL" "PROGRAM;BUILD;TIMEOUT;SKIP_RETURN_CODE"
        "LABELS;SOURCES;COMMAND;ARGS;ENVIRONMENT;UNSET;DEFINITIONS;FIXTURES_SETUP;FIXTURES_CLEANUP;FIXTURES_REQUIRED;PROPERTIES")
    if(arg_UNPARSED_ARGUMENTS OR NOT arg_LABELS OR (arg_COMMAND AND arg_PROGRAM)
       OR (arg_COMMAND AND arg_SOURCES AND NOT arg_BUILD)
       OR (arg_BUILD AND NOT (arg_COMMAND AND arg_SOURCES))
       OR (arg_DEFINITIONS AND NOT arg_SOURCES))
        message(FATAL_ERROR "quendro_add_test(${name}): needs LABELS, and either COMMAND (with "
            "BUILD and SOURCES for a test program it runs) or SOURCES/PROGRAM "
            "(${arg_UNPARSED_ARGUMENTS})")
    endif()
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 120)
    endif()
    set(labels ${arg_LABELS})
    set(fixtures_required ${arg_FIXTURES_REQUIRED})

    # No desktop's platform theme either, so Qt's own Open dialog shows
    # wherever the tests run, unless a test asks for a desktop's.
    set(environment LANG=set:C.UTF-8 LC_ALL=set:C.UTF-8
        XDG_CURRENT_DESKTOP=unset: QT_QPA_PLATFORMTHEME=unset: HOME=set:${QUENDRO_USER_HOME}
        PYTHONPATH=set:${QUENDRO_TEST_PYTHONPATH} PYTHONDONTWRITEBYTECODE=set:1)

    set(program ${name})
    if(arg_BUILD)
        set(program ${arg_BUILD})
    elseif(arg_PROGRAM)
        set(program ${arg_PROGRAM})
    endif()
    if(arg_SOURCES)
        add_executable(${program} ${arg_SOURCES})
        target_link_libraries(${program} PRIVATE quendro_testsupport)
        target_compile_definitions(${program} PRIVATE ${arg_DEFINITIONS})
    endif()

    if(arg_COMMAND)
        set(command ${arg_COMMAND})
    else()
        set(command $<TARGET_FILE:${program}> ${arg_ARGS})
        list(APPEND environment QT_QPA_PLATFORM=set:offscreen)
        if(WIN32)
            # Built for Windows: run under Wine in the run's session. Qt's
            # offscreen platform, which the widget tests use, reads the faces
            # in one folder on Windows: Debian's Liberation faces.
            set(command ${QUENDRO_WINE_RUN} ${command})
            list(APPEND labels windows)
            list(APPEND fixtures_required wine_session)
            list(APPEND environment QT_QPA_FONTDIR=set:Z:/usr/share/fonts/truetype/liberation)
        endif()
    endif()
    foreach(entry IN LISTS arg_ENVIRONMENT)
        string(FIND "${entry}" "=" equals)
        string(SUBSTRING "${entry}" 0 ${equals} variable)
        math(EXPR equals "${equals} + 1")
        string(SUBSTRING "${entry}" ${equals} -1 value)
        list(APPEND environment "${variable}=set:${value}")
    endforeach()
    foreach(variable IN LISTS arg_UNSET)
        list(APPEND environment "${variable}=unset:")
    endforeach()

    # Every test needs the home check, but the two ends of it.
    list(APPEND fixtures_required user_home)
    foreach(fixture IN LISTS arg_FIXTURES_SETUP arg_FIXTURES_CLEANUP)
        list(REMOVE_ITEM fixtures_required ${fixture})
    endforeach()

    add_test(NAME ${name}
        COMMAND sh ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/support/private-folders.sh
            ${QUENDRO_TEST_FOLDERS}/${name} ${command})
    set_tests_properties(${name} PROPERTIES
        LABELS "${labels}"
        TIMEOUT ${arg_TIMEOUT}
        ENVIRONMENT_MODIFICATION "${environment}"
        FAIL_REGULAR_EXPRESSION "${QUENDRO_CONNECTION_WARNINGS}"
        ${arg_PROPERTIES})
    set(arg_FIXTURES_REQUIRED ${fixtures_required})
    foreach(property FIXTURES_SETUP FIXTURES_CLEANUP FIXTURES_REQUIRED)
        if(arg_${property})
            set_property(TEST ${name} APPEND PROPERTY ${property} ${arg_${property}})
        endif()
    endforeach()
    if(DEFINED arg_SKIP_RETURN_CODE)
        set_property(TEST ${name} PROPERTY SKIP_RETURN_CODE ${arg_SKIP_RETURN_CODE})
    endif()
    if(arg_RUN_SERIAL)
        set_property(TEST ${name} PROPERTY RUN_SERIAL ON)
    endif()
endfunction()
