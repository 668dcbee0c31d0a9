#pragma once

// Without a display to open windows on, Qt aborts the program (a core dump,
// and a message that suggests reinstalling it). Instead the program says so
// in one line on standard error and ends with exit status 1: at once when no
// display is named for the window system Qt will use, and from inside the
// application object's construction when Qt cannot open the one named (Qt's
// own lines above it then tell why). Call it first thing in main().
void requireDisplay(int argc, char** argv);
