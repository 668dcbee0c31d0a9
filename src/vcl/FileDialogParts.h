#pragma once

class QAbstractItemView;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QWidget;

// The parts of Qt's own file dialog that the Open dialog, the trace and the
// tests reach: Qt gives them no accessor, only object names in its private
// form, so those names are spelled here and nowhere else
// (tests/tst_filedialogparts.cpp fails if a Qt release renames one). Each is
// null where the dialog has no such part, as a desktop's own dialog has none.
class FileDialogParts
{
public:
    explicit FileDialogParts(const QWidget* dialog) : m_dialog(dialog) {}

    QLineEdit* nameBox() const;            // where the name is typed
    QAbstractItemView* listView() const;   // the files as a plain list
    QAbstractItemView* detailView() const; // the files with their details
    QAbstractItemView* shownView() const;  // whichever of the two shows now
    QDialogButtonBox* buttons() const;     // Open and Cancel
    QLabel* lookInLabel() const;
    QLabel* nameLabel() const;
    QLabel* typeLabel() const;
    QComboBox* typeBox() const;         // the filters
    QAbstractItemView* sidebar() const; // the places at its side

private:
    const QWidget* m_dialog;
};
