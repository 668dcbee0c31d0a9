#pragma once

#include <QString>

class QWidget;

// What a user does in Qt's own file dialog, by keys.
namespace FileDialogKeys {
// Types text into the dialog's name box, replacing what is there, and presses Enter.
void typeNameAndConfirm(QWidget* dialog, const QString& text);
// Presses Escape in the dialog.
void cancel(QWidget* dialog);
// The text in the dialog's name box.
QString nameBoxText(QWidget* dialog);
} // namespace FileDialogKeys
