#pragma once

// Makes the classic Windows faces the forms ask for ("MS Sans Serif",
// "Times New Roman") available, from free look-alikes installed on the system.
void registerFonts();
