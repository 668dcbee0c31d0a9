#include "FolderEntry.h"

namespace {

// The length of the valid UTF-8 sequence starting at name[at], or 0 when the
// byte there does not start one: no overlong forms, no surrogates, nothing
// above U+10FFFF (what QString::fromUtf8 would replace with U+FFFD).
qsizetype sequenceLength(QByteArrayView name, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(name[at + i]); };
    const auto continues = [&](qsizetype i) {
        return at + i < name.size() && (byte(i) & 0xC0) == 0x80;
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    if (lead < 0xC2) // a continuation byte, or the lead of an overlong pair
        return 0;
    if (lead < 0xE0)
        return continues(1) ? 2 : 0;
    if (lead < 0xF0) {
        if (!continues(1) || !continues(2))
            return 0;
        const unsigned char second = byte(1);
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0))
            return 0; // overlong, or a surrogate
        return 3;
    }
    if (lead < 0xF5) {
        if (!continues(1) || !continues(2) || !continues(3))
            return 0;
        const unsigned char second = byte(1);
        if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
            return 0; // overlong, or above U+10FFFF
        return 4;
    }
    return 0;
}

} // namespace

FolderEntry FolderEntry::make(QByteArray name, FileKind kind, qint64 size, qint64 modified)
{
    FolderEntry entry;
    displayNameOf(name, &entry.decodable);
    entry.name = std::move(name);
    entry.kind = kind;
    entry.size = kindHasSize(kind) ? size : -1;
    entry.modified = modified;
    return entry;
}

QString FolderEntry::displayName() const
{
    if (decodable)
        return QString::fromUtf8(name);
    return displayNameOf(name);
}

bool kindHasSize(FileKind kind)
{
    return kind == FileKind::File || kind == FileKind::LinkToFile;
}

namespace {

// The name as text: each run of valid UTF-8 as it is, each byte that belongs
// to none appended by stray(text, byte). Sets *decodable, when given, to
// whether the whole name was valid UTF-8.
template <typename Stray> QString withStrayBytes(QByteArrayView name, Stray stray, bool* decodable)
{
    QString text;
    bool valid = true;
    qsizetype runStart = 0;
    qsizetype at = 0;
    while (at < name.size()) {
        const qsizetype length = sequenceLength(name, at);
        if (length > 0) {
            at += length;
            continue;
        }
        if (valid) {
            valid = false;
            text.reserve(name.size() + 8);
        }
        text += QString::fromUtf8(name.sliced(runStart, at - runStart));
        stray(text, static_cast<unsigned char>(name[at]));
        runStart = ++at;
    }
    if (decodable)
        *decodable = valid;
    if (valid)
        return QString::fromUtf8(name);
    text += QString::fromUtf8(name.sliced(runStart));
    return text;
}

} // namespace

QString displayNameOf(QByteArrayView name, bool* decodable)
{
    return withStrayBytes(
        name,
        [](QString& text, unsigned char byte) {
            static constexpr char hex[] = "0123456789ABCDEF";
            const char escaped[] = {'\\', 'x', hex[byte >> 4], hex[byte & 0xF]};
            text += QLatin1String(escaped, 4);
        },
        decodable);
}

QString pathTextOf(QByteArrayView bytes)
{
    return withStrayBytes(
        bytes, [](QString& text, unsigned char byte) { text += QChar(char16_t(0xDC00 + byte)); },
        nullptr);
}

QByteArray pathBytesOf(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype runStart = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at].unicode();
        if (QChar::isHighSurrogate(unit) && at + 1 < text.size() &&
            QChar::isLowSurrogate(text[at + 1].unicode())) {
            ++at; // a pair: an ordinary character beyond the BMP
            continue;
        }
        if (unit < 0xDC80 || unit > 0xDCFF)
            continue;
        bytes += text.sliced(runStart, at - runStart).toUtf8();
        bytes += char(unit - 0xDC00);
        runStart = at + 1;
    }
    bytes += text.sliced(runStart).toUtf8();
    return bytes;
}
