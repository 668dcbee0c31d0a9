/*
 * Turns names into byte strings that sort in a locale's order, through an ICU collator set up in
 * the constructor and reused by key(). Where the set-up or a clone fails, the collator stays null
 * and key() gives the name's UTF-8 bytes instead, so keys of a maker with a collator and one
 * without do not compare meaningfully.
 */
#include "NameKeys.h"

#include <unicode/ucol.h>

namespace {

// The first byte lands in the highest bits, so two words compare as numbers the way their bytes
// do; places past the end count as zero. "ab" from 0 gives 0x6162000000000000.
quint64 wordAt(const QByteArray& bytes, qsizetype from)
{
    quint64 word = 0;
    for (qsizetype i = 0; i < 8; ++i) {
        const qsizetype at = from + i;
        word = (word << 8) | (at < bytes.size() ? quint8(bytes[at]) : 0u);
    }
    return word;
}

} // namespace

NameKeys::NameKeys(const QLocale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(locale.name().toLatin1().constData(), &status);
    // As QCollator sets it up for a collator insensitive to case, in numeric
    // mode, punctuation not ignored.
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    // ICU calls do nothing once status holds a failure, so this one check covers the open and all
    // the settings.
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return;
    }
    m_collator = collator;
}

NameKeys::NameKeys(const NameKeys& other)
{
    if (!other.m_collator)
        return;
    UErrorCode status = U_ZERO_ERROR;
    m_collator = ucol_clone(other.m_collator, &status);
    if (U_FAILURE(status)) {
        ucol_close(m_collator);
        m_collator = nullptr;
    }
}

NameKeys::~NameKeys()
{
    ucol_close(m_collator);
}

NameKey NameKeys::key(QStringView name) const
{
    NameKey key;
    if (!m_collator) {
        key.bytes = name.toUtf8();
    } else {
        const auto text = reinterpret_cast<const UChar*>(name.utf16());
        const auto length = static_cast<int32_t>(name.size());
        // Most keys fit here; a longer one is made again at its length.
        uint8_t buffer[256];
        const int32_t made = ucol_getSortKey(m_collator, text, length, buffer, sizeof buffer);
        if (made <= int32_t(sizeof buffer)) {
            // The length made includes the closing zero, which the key leaves out: 21 made gives
            // 20 bytes.
            key.bytes = QByteArray(reinterpret_cast<const char*>(buffer), made > 0 ? made - 1 : 0);
        } else {
            key.bytes.resize(made);
            ucol_getSortKey(m_collator, text, length, reinterpret_cast<uint8_t*>(key.bytes.data()),
                            made);
            key.bytes.chop(1); // the closing zero
        }
    }
    key.head[0] = wordAt(key.bytes, 0);
    key.head[1] = wordAt(key.bytes, 8);
    return key;
}
