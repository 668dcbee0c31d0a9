#pragma once

#include "FolderEntry.h"

#include <QByteArrayView>
#include <QLocale>
#include <QString>

// The texts of a row of the Open dialog's list, in Italian, the program's
// language. Each is told from the entry's status and name alone.

// "0 byte", "512 byte", "1,5 kB", "12,3 MB", "1,2 GB"; nothing for a kind
// without a size.
QString sizeText(const FolderEntry& entry);
QString sizeText(qint64 bytes);

// "Cartella", "Collegamento a cartella", "Pipe con nome", "File TXT" (by the
// suffix), "File" (none).
QString typeText(const FolderEntry& entry);

// The suffix the type column tells a file by ("txt" of "nota.txt", none for
// ".profile"): ASCII letters and digits only, and short enough for the column.
QByteArrayView typeSuffix(QByteArrayView name);

// The modification time in the locale's short format, in local time.
QString dateText(const FolderEntry& entry, const QLocale& locale);
