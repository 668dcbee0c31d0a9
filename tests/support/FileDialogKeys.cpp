#include "FileDialogKeys.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QApplication>

namespace {
QLineEdit* nameBox(QWidget* dialog)
{
    auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!box)
        qFatal("the file dialog has no name box");
    return box;
}
} // namespace

void FileDialogKeys::typeNameAndConfirm(QWidget* dialog, const QString& text)
{
    QLineEdit* box = nameBox(dialog);
    // The dialog rewrites an unfocused name box as its selection follows the
    // typing, so type as a user does: into the focused box of the active dialog.
    QApplication::setActiveWindow(dialog);
    if (!QTest::qWaitForWindowActive(dialog))
        qFatal("the file dialog did not become active");
    box->setFocus();
    if (!QTest::qWaitFor([box] { return box->hasFocus(); }))
        qFatal("the file dialog's name box did not take the focus");
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

void FileDialogKeys::cancel(QWidget* dialog)
{
    QTest::keyClick(dialog, Qt::Key_Escape);
}

QString FileDialogKeys::nameBoxText(QWidget* dialog)
{
    return nameBox(dialog)->text();
}
