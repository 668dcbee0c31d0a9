#pragma once

class QApplication;

// Everything the program tells the system about itself before its first
// window: its name, version and desktop id, its icon, the faces its windows
// ask for, and Qt's own texts (the Open dialog's) in the user's language.
void prepareApplication(QApplication& application);
