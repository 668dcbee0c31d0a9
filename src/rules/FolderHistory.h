#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The folders the Open dialog has shown, for its Back and Forward: going to a
// folder from one that was gone back to drops what lay ahead, as a browser
// does; going to the folder shown changes nothing.
class FolderHistory
{
public:
    void go(const QString& folder);
    QString current() const { return m_folders.value(m_at); }
    bool canGoBack() const { return m_at > 0; }
    bool canGoForward() const { return m_at + 1 < m_folders.size(); }
    // Each returns the folder now shown; nothing changes where there is none.
    QString back();
    QString forward();

private:
    QStringList m_folders;
    qsizetype m_at = -1;
};

// The folder above an absolute folder, for the dialog's Up: the root is its
// own.
QString folderAbove(QStringView folder);
