/*
 * Hides the rows of a folder model whose displayed name does not match a wildcard pattern, and
 * passes sorting on to the source, so the proxy never orders rows itself.
 */
#include "FolderFilter.h"

#include "FolderModel.h"

FolderFilter::FolderFilter(QObject* parent) : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(false);
}

void FolderFilter::setPattern(const QString& pattern)
{
    if (pattern == m_pattern)
        return;
    m_pattern = pattern;
    // The conversion anchors the expression, so the whole name must match: "*.txt" takes "a.txt"
    // and "A.TXT" but not "a.txt.bak".
    m_match = QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                 QRegularExpression::CaseInsensitiveOption |
                                     QRegularExpression::UseUnicodePropertiesOption);
    invalidateRowsFilter();
}

void FolderFilter::sort(int column, Qt::SortOrder order)
{
    if (QAbstractItemModel* source = sourceModel())
        source->sort(column, order);
}

bool FolderFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_pattern.isEmpty())
        return true;
    const auto* model = qobject_cast<const FolderModel*>(sourceModel());
    if (!model || sourceParent.isValid())
        return true;
    const FolderEntry& entry = model->entry(sourceRow);
    return entry.isFolderLike() || m_match.match(entry.displayName()).hasMatch();
}
