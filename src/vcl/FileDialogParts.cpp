/*
 * Finds the inner widgets of a file dialog by type and object name, searching afresh on each call.
 * No result is kept, so the dialog must outlive the object that points to it.
 */
#include "FileDialogParts.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>

namespace {
// Searches all descendants, not just direct children; a base class such as QAbstractItemView
// matches its subclasses too. The dialog must not be null.
template <typename Part> Part* part(const QWidget* dialog, const char* name)
{
    return dialog->findChild<Part*>(QLatin1String(name));
}
} // namespace

QLineEdit* FileDialogParts::nameBox() const
{
    return part<QLineEdit>(m_dialog, "fileNameEdit");
}

QAbstractItemView* FileDialogParts::listView() const
{
    return part<QAbstractItemView>(m_dialog, "listView");
}

QAbstractItemView* FileDialogParts::detailView() const
{
    return part<QAbstractItemView>(m_dialog, "treeView");
}

QAbstractItemView* FileDialogParts::shownView() const
{
    const auto* dialog = qobject_cast<const QFileDialog*>(m_dialog);
    // Only a QFileDialog has a view mode to ask, so another kind of dialog gives null even if it
    // holds views with these names.
    if (!dialog)
        return nullptr;
    return dialog->viewMode() == QFileDialog::List ? listView() : detailView();
}

QDialogButtonBox* FileDialogParts::buttons() const
{
    return part<QDialogButtonBox>(m_dialog, "buttonBox");
}

QLabel* FileDialogParts::lookInLabel() const
{
    return part<QLabel>(m_dialog, "lookInLabel");
}

QLabel* FileDialogParts::nameLabel() const
{
    return part<QLabel>(m_dialog, "fileNameLabel");
}

QLabel* FileDialogParts::typeLabel() const
{
    return part<QLabel>(m_dialog, "fileTypeLabel");
}

QComboBox* FileDialogParts::typeBox() const
{
    return part<QComboBox>(m_dialog, "fileTypeCombo");
}

QAbstractItemView* FileDialogParts::sidebar() const
{
    return part<QAbstractItemView>(m_dialog, "sidebar");
}
