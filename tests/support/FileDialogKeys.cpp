#include "FileDialogKeys.h"

#include "Activation.h"
#include "vcl/FileDialogParts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#ifndef Q_OS_WIN
#include "vcl/explorer/ExplorerDialog.h"
#endif

#ifdef Q_OS_WIN
const char* const FileDialogKeys::dialogClass = "QFileDialog";
#else
const char* const FileDialogKeys::dialogClass = "ExplorerDialog";
#endif

namespace {
#ifndef Q_OS_WIN
ExplorerDialog* explorer(QWidget* dialog)
{
    return qobject_cast<ExplorerDialog*>(dialog);
}
#endif

QLineEdit* nameBox(QWidget* dialog)
{
#ifndef Q_OS_WIN
    if (ExplorerDialog* own = explorer(dialog))
        return own->nameBox();
#endif
    QLineEdit* box = FileDialogParts(dialog).nameBox();
    if (!box)
        qFatal("the file dialog has no name box");
    return box;
}

// The dialog rewrites an unfocused name box as its selection follows the
// typing, so type as a user does: into the focused box of the active dialog.
QLineEdit* emptiedNameBox(QWidget* dialog)
{
    QLineEdit* box = nameBox(dialog);
    // A completion list left up by earlier typing goes away, as a click elsewhere does.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->hide();
    QApplication::setActiveWindow(dialog);
    if (!activate(dialog))
        qFatal("the file dialog did not become active");
    box->setFocus();
    if (!QTest::qWaitFor([box] { return box->hasFocus(); }))
        qFatal("the file dialog's name box did not take the focus");
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    return box;
}

// The list the dialog shows now: the plain list or the detailed one.
QAbstractItemView* fileList(QWidget* dialog)
{
#ifndef Q_OS_WIN
    if (ExplorerDialog* own = explorer(dialog))
        return own->shownView();
#endif
    QAbstractItemView* view = FileDialogParts(dialog).shownView();
    if (!view)
        qFatal("the file dialog has no file list");
    return view;
}

QModelIndex listed([[maybe_unused]] QWidget* dialog, QAbstractItemView* view, const QString& path)
{
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
#ifndef Q_OS_WIN
        if (ExplorerDialog* own = explorer(dialog)) {
            if (own->pathOfRow(index) == path)
                return index;
            continue;
        }
#endif
        if (index.data(QFileSystemModel::FilePathRole).toString() == path)
            return index;
    }
    return {};
}

void pickInList(QWidget* dialog, const QString& path, bool doubleClick)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash <= 0 ? QStringLiteral("/") : path.left(slash);
    if (FileDialogKeys::folderShown(dialog) != folder) {
        FileDialogKeys::typeNameAndConfirm(dialog, folder);
        if (!QTest::qWaitFor([&] { return FileDialogKeys::folderShown(dialog) == folder; }))
            qFatal("the file dialog did not go to the folder");
    }
    QAbstractItemView* view = fileList(dialog);
    QModelIndex index;
    if (!QTest::qWaitFor([&] { return (index = listed(dialog, view, path)).isValid(); })) {
        QStringList names;
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            names << view->model()->index(row, 0, view->rootIndex()).data().toString();
        qFatal("the file dialog does not list %s; it lists %s", qPrintable(path),
               qPrintable(names.join(QStringLiteral(", "))));
    }
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    if (doubleClick)
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    else
        QTest::keyClick(view, Qt::Key_Return);
}
} // namespace

QLineEdit* FileDialogKeys::nameBoxOf(QWidget* dialog)
{
    return nameBox(dialog);
}

QString FileDialogKeys::folderShown(QWidget* dialog)
{
#ifndef Q_OS_WIN
    if (ExplorerDialog* own = explorer(dialog))
        return own->folder();
#endif
    return static_cast<QFileDialog*>(dialog)->directory().absolutePath();
}

void FileDialogKeys::typeText(QWidget* widget, const QString& text)
{
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(at, length);
        at += length;
        const char16_t unit = character.at(0).unicode();
        // Plain ASCII by its key, as the other helpers of QTest send it; so a
        // tab or a line break is what its key does, not a character.
        if (unit < 0x80)
            QTest::keyClick(widget, char(unit));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, character, Qt::NoModifier);
    }
}

void FileDialogKeys::typeNameAndConfirm(QWidget* dialog, const QString& text)
{
    QLineEdit* box = emptiedNameBox(dialog);
    typeText(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

void FileDialogKeys::pasteNameAndConfirm(QWidget* dialog, const QString& text)
{
    QLineEdit* box = emptiedNameBox(dialog);
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Return);
}

void FileDialogKeys::cancel(QWidget* dialog)
{
    QTest::keyClick(dialog, Qt::Key_Escape);
}

std::function<void(QWidget*)> FileDialogKeys::closingAfter(std::function<void(QWidget*)> action)
{
    return [action = std::move(action)](QWidget* dialog) {
        const QPointer<QWidget> guard = dialog;
        action(dialog);
        // The program's own dialog takes a typed path once a helper thread
        // has said what it is: it closes a moment after the key.
        const bool closed =
            QTest::qWaitFor([&guard] { return !guard || !guard->isVisible(); }, 10000);
        if (!closed && guard && guard->isVisible())
            static_cast<QDialog*>(dialog)->reject();
    };
}

QString FileDialogKeys::nameBoxText(QWidget* dialog)
{
    return nameBox(dialog)->text();
}

void FileDialogKeys::confirmPath(QWidget* dialog, const QString& path, Way way)
{
    switch (way) {
    case Way::Typed:
        return typeNameAndConfirm(dialog, path);
    case Way::Pasted:
        return pasteNameAndConfirm(dialog, path);
    case Way::ClickAndEnter:
        return pickInList(dialog, path, false);
    case Way::DoubleClick:
        return pickInList(dialog, path, true);
    }
}
