#pragma once

#include <QByteArray>
#include <QLocale>
#include <QStringView>
#include <QtGlobal>
#include <utility>

struct UCollator;

// A name's collation key: bytes that compare, byte by byte, as the names
// collate. Its first 16 bytes are kept in two words as well, so that most
// comparisons in a large folder are settled without reading the key's bytes
// from elsewhere in memory.
struct NameKey
{
    quint64 head[2] = {0, 0}; // the first 16 bytes, big-endian, zero-padded
    QByteArray bytes;         // the whole key

    // < 0, 0 or > 0 as this name collates before, with or after the other.
    int compare(const NameKey& other) const
    {
        if (head[0] != other.head[0])
            return head[0] < other.head[0] ? -1 : 1;
        if (head[1] != other.head[1])
            return head[1] < other.head[1] ? -1 : 1;
        if (bytes.size() <= 16 && other.bytes.size() <= 16)
            return 0; // both wholly in the heads: padding compares as the end
        return bytes.compare(other.bytes);
    }
};

// Makes the names' keys for a locale, the way QCollator makes its sort keys
// (ICU, which Qt collates with): case left aside, accents as the locale
// orders them, the numbers in a name by their value ("nota-2" before
// "nota-10"), punctuation counted. QCollator's own keys cannot be read as
// bytes; these can, so comparing two takes no more than the bytes' compare.
// A maker serves one thread at a time.
class NameKeys
{
public:
    explicit NameKeys(const QLocale& locale);
    ~NameKeys();
    NameKeys(const NameKeys& other);
    NameKeys(NameKeys&& other) noexcept : m_collator(std::exchange(other.m_collator, nullptr)) {}
    NameKeys& operator=(const NameKeys&) = delete;

    NameKey key(QStringView name) const;

private:
    UCollator* m_collator = nullptr; // none where ICU knows not the locale: the names' bytes
};
