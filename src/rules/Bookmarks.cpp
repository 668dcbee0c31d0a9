#include "Bookmarks.h"

#include <QByteArrayView>
#include <QSet>
#include <QXmlStreamReader>
#include <optional>

namespace {
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The path of a file URI, its percent-encoding undone: "file:///home/ada/A%20b"
// gives "/home/ada/A b". A URI of another scheme or another machine, a
// broken escape, an escaped separator (no file name holds one) or a path
// that is not UTF-8 gives none.
std::optional<QString> localPath(QByteArrayView uri)
{
    constexpr QByteArrayView scheme = "file://";
    if (uri.size() < scheme.size() ||
        uri.first(scheme.size()).compare(scheme, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    uri = uri.sliced(scheme.size());
    const qsizetype slash = uri.indexOf('/');
    if (slash < 0)
        return std::nullopt;
    const QByteArrayView host = uri.first(slash);
    if (!host.isEmpty() && host.compare("localhost", Qt::CaseInsensitive) != 0)
        return std::nullopt;

    const QByteArrayView encoded = uri.sliced(slash);
    QByteArray path;
    path.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            path.append(encoded[i]);
            continue;
        }
        const int high = i + 2 < encoded.size() ? hexDigit(encoded[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(encoded[i + 2]) : -1;
        if (low < 0 || (high == 2 && low == 0xF))
            return std::nullopt;
        path.append(static_cast<char>(high * 16 + low));
        i += 2;
    }
    const std::optional<QString> name = fileNameFromBytes(path);
    return name ? cleanAbsolutePath(*name) : std::nullopt;
}

// Collects the places of one file: each folder once, none of them the home
// folder or the root.
class Collected
{
public:
    explicit Collected(const QString& home) : m_home(cleanAbsolutePath(home)) {}

    void add(const QString& path, const QString& label)
    {
        if (path == m_home || path == QLatin1String("/") || m_seen.contains(path))
            return;
        m_seen.insert(path);
        m_places.append({path, label.isEmpty() ? placeName(path) : label});
    }

    QList<Place> places() const { return m_places; }

private:
    std::optional<QString> m_home;
    QSet<QString> m_seen;
    QList<Place> m_places;
};

// One of KDE's places as the document has it.
struct KdeEntry
{
    QString href;
    QString title;
    bool passedOver = false;
};

bool isTrue(const QString& text)
{
    return text.trimmed() == QLatin1String("true");
}

// Reads an <info> element: the flags KDE keeps in its metadata.
void readInfo(QXmlStreamReader& xml, KdeEntry& entry)
{
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("metadata")) {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            const QString name = xml.name().toString();
            if (name == QLatin1String("IsHidden") || name == QLatin1String("isSystemItem")) {
                if (isTrue(xml.readElementText(QXmlStreamReader::SkipChildElements)))
                    entry.passedOver = true;
            } else if (name == QLatin1String("UDI") || name == QLatin1String("OnlyInApp")) {
                if (!xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed().isEmpty())
                    entry.passedOver = true;
            } else {
                xml.skipCurrentElement();
            }
        }
    }
}

// Reads a <bookmark> element; none where the document breaks off inside it.
std::optional<KdeEntry> readBookmark(QXmlStreamReader& xml)
{
    KdeEntry entry;
    entry.href = xml.attributes().value(QLatin1String("href")).toString();
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("title"))
            entry.title = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        else if (xml.name() == QLatin1String("info"))
            readInfo(xml, entry);
        else
            xml.skipCurrentElement();
    }
    if (xml.hasError())
        return std::nullopt;
    return entry;
}
} // namespace

QList<Place> gtkBookmarks(const QByteArray& bookmarks, const QString& home)
{
    Collected collected(home);
    for (const QByteArray& line : wholeLines(bookmarks).split('\n')) {
        const QByteArrayView text = QByteArrayView(line).trimmed();
        const qsizetype space = text.indexOf(' ');
        const std::optional<QString> path = localPath(space < 0 ? text : text.first(space));
        if (!path)
            continue;
        // A label is UTF-8 text as a file name is; one that is not goes.
        const std::optional<QString> label =
            space < 0 ? std::nullopt : fileNameFromBytes(text.sliced(space + 1).trimmed());
        collected.add(*path, label.value_or(QString()));
    }
    return collected.places();
}

QList<Place> kdePlaces(const QByteArray& xbel, const QString& home)
{
    Collected collected(home);
    QXmlStreamReader xml(wholeLines(xbel));
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("xbel"))
        return {};
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("bookmark")) {
            xml.skipCurrentElement();
            continue;
        }
        const std::optional<KdeEntry> entry = readBookmark(xml);
        if (!entry)
            break;
        if (entry->passedOver)
            continue;
        if (const std::optional<QString> path = localPath(entry->href.toUtf8()))
            collected.add(*path, entry->title);
    }
    return collected.places();
}
