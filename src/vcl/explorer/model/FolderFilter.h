#pragma once

#include <QRegularExpression>
#include <QSortFilterProxyModel>

// The rows of a FolderModel whose names match a pattern typed in the name
// box ("*.txt", "rel?zione*"), letter case aside, as Explorer's and Qt's
// dialogs filter; folders are always shown, so the user can still go
// through them. The order stays the folder model's own: sorting the filtered
// rows sorts the folder model, which never sorts a whole folder again.
class FolderFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit FolderFilter(QObject* parent = nullptr);

    QString pattern() const { return m_pattern; }
    // An empty pattern shows every row.
    void setPattern(const QString& pattern);

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString m_pattern;
    QRegularExpression m_match;
};
