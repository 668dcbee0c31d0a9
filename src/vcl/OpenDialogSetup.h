#pragma once

class QFileDialog;

// What Qt's own Open dialog is given beyond Qt's defaults when it first
// shows on the screen (a desktop's dialog, which Qt shows instead where the
// desktop has one, is left as it is):
//   - no file-type row: every file is listed, and the row's label and list
//     are hidden, so the rows below close up;
//   - each column wide enough for its heading, the name column for a long
//     name, and the dialog that much wider and a little taller than Qt makes
//     it, within the screen's free area, placed again as before;
//   - at its side the home folder, the user's folders that exist as the
//     desktop names them (user-dirs.dirs, through QStandardPaths; asked
//     about through FileSystemProbe, and left out where they do not answer
//     in time), the file system's root, then what the user added there
//     earlier (rules/SidebarPlaces.h). Removable and network mounts are not listed:
//     Qt's side list asks the file system about each place on the window's
//     thread, and a stalled share would freeze the window.
// Later openings keep whatever size and columns the user gave the dialog.
void setUpOpenDialog(QFileDialog* dialog);
