# One way to declare every test of the project, whatever runs it:
#
#   quendro_add_test(<name> LABELS <label>...
#       [SOURCES <file>...]            a QtTest program made of these files,
#                                      linking the forms' library and support/
#       [PROGRAM <program>]            the QtTest program to run (by default the
#                                      one named <name>); another test may have
#                                      made it, to run it again in another setting
#       [COMMAND <command> <arg>...]   anything else to run instead (a script)
#       [ARGS <arg>...]                arguments for the QtTest program
#       [ENVIRONMENT <VAR=value>...]   set for the test
#       [UNSET <VAR>...]               taken out of the test's environment
#       [TIMEOUT <seconds>]            120 by default
#       [PROPERTIES <property> <value>...])   any other CTest property
#
# Every test runs in the C.UTF-8 locale, with no desktop named (so Qt's own
# Open dialog shows), with configuration, cache, data and runtime folders of
# its own, made afresh under the build tree for each run
# (support/private-folders.sh); QtTest programs show their windows off
# screen. A test whose output holds one of Qt's warnings about a connection
# fails, whatever its exit code: a signal or slot named in a .ui file that
# does not exist is only a warning at run time.
set(QUENDRO_TEST_FOLDERS ${PROJECT_BINARY_DIR}/test-folders)
set(QUENDRO_CONNECTION_WARNINGS
    "QObject::connect: " "QObject::disconnect: " "No such signal" "No such slot"
    "QMetaObject::connectSlotsByName: ")

function(quendro_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PROGRAM;TIMEOUT"
        "LABELS;SOURCES;COMMAND;ARGS;ENVIRONMENT;UNSET;PROPERTIES")
    if(arg_UNPARSED_ARGUMENTS OR NOT arg_LABELS OR (arg_COMMAND AND (arg_SOURCES OR arg_PROGRAM)))
        message(FATAL_ERROR "quendro_add_test(${name}): needs LABELS, and either COMMAND or "
            "SOURCES/PROGRAM (${arg_UNPARSED_ARGUMENTS})")
    endif()
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 120)
    endif()

    # No desktop's platform theme either, so Qt's own Open dialog shows
    # wherever the tests run, unless a test asks for a desktop's.
    set(environment LANG=set:C.UTF-8 LC_ALL=set:C.UTF-8
        XDG_CURRENT_DESKTOP=unset: QT_QPA_PLATFORMTHEME=unset:)
    if(arg_COMMAND)
        set(command ${arg_COMMAND})
    else()
        set(program ${name})
        if(arg_PROGRAM)
            set(program ${arg_PROGRAM})
        endif()
        if(arg_SOURCES)
            add_executable(${program} ${arg_SOURCES})
            target_link_libraries(${program} PRIVATE quendro_testsupport)
        endif()
        set(command $<TARGET_FILE:${program}> ${arg_ARGS})
        if(WIN32)
            # Built for Windows: run under Wine (windows/Wine.cmake).
            set(command ${QUENDRO_WINE_RUN} ${command})
        endif()
        list(APPEND environment QT_QPA_PLATFORM=set:offscreen)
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

    add_test(NAME ${name}
        COMMAND sh ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/support/private-folders.sh
            ${QUENDRO_TEST_FOLDERS}/${name} ${command})
    set_tests_properties(${name} PROPERTIES
        LABELS "${arg_LABELS}"
        TIMEOUT ${arg_TIMEOUT}
        ENVIRONMENT_MODIFICATION "${environment}"
        FAIL_REGULAR_EXPRESSION "${QUENDRO_CONNECTION_WARNINGS}"
        ${arg_PROPERTIES})
    if(WIN32 AND NOT arg_COMMAND)
        quendro_wine_test(${name})
    endif()
endfunction()
