#pragma once

#include <QMetaType>
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

// What a user does in the Open dialog, by keys and by mouse: the program's
// own on Linux, Qt's own where the Windows build runs off screen.
namespace FileDialogKeys {
// The class of the Open dialog's window, for ModalDriver::onNext().
extern const char* const dialogClass;
// The dialog's name box.
QLineEdit* nameBoxOf(QWidget* dialog);
// The folder the dialog shows.
QString folderShown(QWidget* dialog);
// Types text into the dialog's name box, replacing what is there, and presses Enter.
void typeNameAndConfirm(QWidget* dialog, const QString& text);
// Pastes text from the clipboard into the emptied name box and presses Enter.
void pasteNameAndConfirm(QWidget* dialog, const QString& text);
// Presses Escape in the dialog.
void cancel(QWidget* dialog);
// Wraps a driver's action on the dialog: if the action stops short, as a
// failed check does, the dialog is closed after it rather than left to hang
// the test in its modal loop.
std::function<void(QWidget*)> closingAfter(std::function<void(QWidget*)> action);
// The text in the dialog's name box.
QString nameBoxText(QWidget* dialog);

// Types text into a widget one character at a time, as a keyboard and its
// input method send it: a character outside the Basic Multilingual Plane in
// one key event, not as two halves.
void typeText(QWidget* widget, const QString& text);

// The ways a user gives the dialog a file: typing or pasting its path into
// the name box and pressing Enter, or picking it in the list of files and
// pressing Enter or double-clicking it.
enum class Way { Typed, Pasted, ClickAndEnter, DoubleClick };

// Gives the dialog the path the given way and confirms it. Picking goes to
// the path's folder first (its path typed into the name box) and waits for
// the entry to be listed there; it reaches names that cannot be typed, such
// as those with a tab or a line break.
void confirmPath(QWidget* dialog, const QString& path, Way way);
} // namespace FileDialogKeys

Q_DECLARE_METATYPE(FileDialogKeys::Way)
