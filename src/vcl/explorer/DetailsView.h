#pragma once

#include <QTableView>

// The details view of the Open dialog: one row an entry, its columns headed,
// sortable by each, a whole row selected at a time, and the keys of a list
// (Home and End to the first and last row, Left and Right scrolling).
//
// A table rather than a tree: a tree view lays out every row again each time
// rows come or go, some 30 ms for a folder of a million entries, while a
// table of rows of one height only shifts a small record per row.
class DetailsView : public QTableView
{
    Q_OBJECT

public:
    explicit DetailsView(QWidget* parent = nullptr);

    void keyboardSearch(const QString& search) override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void changeEvent(QEvent* event) override;

private:
    void fitRowHeight();
};
