#pragma once

// Makes the classic Windows faces the forms ask for ("MS Sans Serif",
// "Times New Roman") available, from free look-alikes installed on the system.
void registerFonts();

// Reads the system's font configuration (fontconfig's, which every Qt program
// reads before its first text) on a helper thread, so that it overlaps with
// connecting to the display. Call it first thing in main(); registerFonts()
// waits for it before it touches the fonts.
void preloadFontConfiguration();
