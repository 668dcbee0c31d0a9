#pragma once

class QCoreApplication;

// A developer's trace for measuring the program from outside: when the
// environment variable QUENDRO_TRACE is set, lines
//     quendro-trace <CLOCK_MONOTONIC ns> <what> [details]
// go to stderr as windows are shown and the Open dialog's folder is listed.
// Without the variable nothing is installed, so it costs nothing.
void installTrace(QCoreApplication& application);
