#include "FolderTexts.h"

#include <QDateTime>
#include <algorithm>
#include <array>

QString sizeText(const FolderEntry& entry)
{
    return entry.hasSize() ? sizeText(entry.size) : QString();
}

QString sizeText(qint64 bytes)
{
    // Decimal units, 1000 bytes to the kB, as GNOME's Files and the desktop's
    // other programs tell sizes here: the figure the user compares ours with,
    // and what "kB" (SI's lower-case k) means.
    if (bytes < 1000)
        return QStringLiteral("%1 byte").arg(bytes);
    static constexpr std::array units = {"kB", "MB", "GB", "TB", "PB", "EB"};
    // In tenths of the unit, rounded half up; a figure that rounds up to
    // 1000 of a unit is told in the next one ("1,0 MB", not "1000,0 kB").
    qint64 unit = 1000;
    std::size_t index = 0;
    qint64 tenths = 0;
    for (;;) {
        const qint64 tenth = unit / 10;
        tenths = bytes / tenth + (bytes % tenth >= tenth / 2 ? 1 : 0);
        if (tenths < 10000 || index + 1 == units.size())
            break;
        unit *= 1000;
        ++index;
    }
    return QStringLiteral("%1,%2 %3")
        .arg(tenths / 10)
        .arg(tenths % 10)
        .arg(QLatin1String(units[index]));
}

QByteArrayView typeSuffix(QByteArrayView name)
{
    // "File " and eight characters stay within the width the longest kind
    // ("Collegamento a cartella") needs anyway.
    constexpr qsizetype longest = 8;
    const qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0 || name.size() - dot - 1 > longest)
        return {};
    const QByteArrayView suffix = name.sliced(dot + 1);
    const bool plain = std::all_of(suffix.begin(), suffix.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
    return plain ? suffix : QByteArrayView();
}

QString typeText(const FolderEntry& entry)
{
    switch (entry.kind) {
    case FileKind::Folder:
        return QStringLiteral("Cartella");
    case FileKind::LinkToFolder:
        return QStringLiteral("Collegamento a cartella");
    case FileKind::LinkToFile:
        return QStringLiteral("Collegamento a file");
    case FileKind::LinkToOther:
        return QStringLiteral("Collegamento");
    case FileKind::BrokenLink:
        return QStringLiteral("Collegamento non valido");
    case FileKind::Pipe:
        return QStringLiteral("Pipe con nome");
    case FileKind::Socket:
        return QStringLiteral("Socket");
    case FileKind::Device:
        return QStringLiteral("Dispositivo");
    case FileKind::Other:
        return QStringLiteral("Altro");
    case FileKind::Missing:
        return QStringLiteral("Sconosciuto");
    case FileKind::File:
        break;
    }
    const QByteArrayView suffix = typeSuffix(entry.name);
    if (suffix.isEmpty())
        return QStringLiteral("File");
    return QStringLiteral("File ") + QString::fromLatin1(suffix).toUpper();
}

QString dateText(const FolderEntry& entry, const QLocale& locale)
{
    return locale.toString(QDateTime::fromMSecsSinceEpoch(entry.modified), QLocale::ShortFormat);
}
