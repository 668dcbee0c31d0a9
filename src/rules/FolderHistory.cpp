#include "FolderHistory.h"

void FolderHistory::go(const QString& folder)
{
    if (folder == current())
        return;
    m_folders.resize(m_at + 1);
    m_folders.append(folder);
    m_at = m_folders.size() - 1;
}

QString FolderHistory::back()
{
    if (canGoBack())
        --m_at;
    return current();
}

QString FolderHistory::forward()
{
    if (canGoForward())
        ++m_at;
    return current();
}

QString folderAbove(QStringView folder)
{
    const qsizetype slash = folder.lastIndexOf(u'/');
    return slash > 0 ? folder.left(slash).toString() : QStringLiteral("/");
}
