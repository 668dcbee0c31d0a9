#pragma once

#include "startup/Startup.h"
#include "vcl/Application.h"

class QObject;

// Runs a QtTest object as QTest::qExec does, and fails the case during which
// Qt warns about a connection: a signal or slot named in a .ui file that does
// not exist is only a warning at run time ("QObject::connect: No such slot"; the
// texts looked for are those of connection-warnings.txt).
// Such a warning outside any case fails the program. Other warnings pass, as
// they do in QtTest.
int runTests(QObject& test, int argc, char** argv);

// The test program's main(): the application object and its set-up as the
// program has them, then the test object's cases.
#define QUENDRO_TEST_MAIN(TestClass)                                                               \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        TApplication application(argc, argv);                                                      \
        prepareApplication(application);                                                           \
        TestClass test;                                                                            \
        return runTests(test, argc, argv);                                                         \
    }
