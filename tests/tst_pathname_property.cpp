#include "rules/PathName.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

// The path-to-name rule checked against its definition on many random paths:
// the name is the text after the last separator, and a path without any has
// no name. Reproducible: the seed is fixed, or taken from QUENDRO_PROPERTY_SEED
// to explore, and a failure names the seed, the case and the path.
class TestPathNameProperty : public QObject
{
    Q_OBJECT

private slots:
    void nameIsTheTextAfterTheLastSeparator_data();
    void nameIsTheTextAfterTheLastSeparator();
};

// Fails the test with the property broken and the case that broke it.
#define CHECK_PROPERTY(holds, what)                                                                \
    do {                                                                                           \
        if (!(holds))                                                                              \
            QFAIL(qPrintable(QStringLiteral(what " (") + where + u')'));                           \
    } while (false)

namespace {
// The rule as the handler tells it: while the remainder holds a separator,
// keep what follows the first one.
std::optional<QString> peelOneByOne(const QString& path, QChar separator)
{
    if (!path.contains(separator))
        return std::nullopt;
    QString remainder = path;
    for (qsizetype at; (at = remainder.indexOf(separator)) >= 0;)
        remainder = remainder.mid(at + 1);
    return remainder;
}

// Pieces of paths, with the odd ones often: both separators, runs of them,
// control characters, combining marks, right-to-left letters, characters
// outside the Basic Multilingual Plane (two UTF-16 units each).
QString randomPiece(QRandomGenerator& random)
{
    static const QStringList pieces = {
        QStringLiteral("/"),          QStringLiteral("\\"),         QStringLiteral("//"),
        QStringLiteral("\\\\"),       QStringLiteral("C:"),         QStringLiteral("."),
        QStringLiteral(".."),         QStringLiteral(" "),          QStringLiteral("\t"),
        QStringLiteral("\n"),         QStringLiteral("lettera"),    QStringLiteral(".txt"),
        QStringLiteral("è"),          QStringLiteral("e\u0301"),    QStringLiteral("שלום"),
        QStringLiteral("\u202e"),     QStringLiteral("\U0001F600"), QStringLiteral("\U00010000"),
        QStringLiteral("\U0010FFFD"), QStringLiteral("\""),         QStringLiteral("-"),
        QStringLiteral("\uFFFD"),
    };
    if (random.bounded(4) == 0) {
        // Now and then any code point but a lone surrogate.
        char32_t code = random.bounded(0x110000u);
        if (code >= 0xD800 && code <= 0xDFFF)
            code = 0x20;
        return QString::fromUcs4(&code, 1);
    }
    return pieces.at(random.bounded(qsizetype(pieces.size())));
}

QString randomPath(QRandomGenerator& random)
{
    QString path;
    const int pieces = int(random.bounded(0, 24));
    for (int i = 0; i < pieces; ++i)
        path += randomPiece(random);
    return path;
}

QString escaped(const QString& text)
{
    QString out;
    for (const char32_t code : text.toUcs4()) {
        if (code >= 0x20 && code < 0x7f)
            out += QChar(code);
        else
            out += QStringLiteral("\\u{%1}").arg(quint32(code), 0, 16);
    }
    return out;
}
} // namespace

void TestPathNameProperty::nameIsTheTextAfterTheLastSeparator_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QChar>("ordinary");

    QTest::newRow("backslash separates") << QChar(u'\\') << QChar(u'/');
    QTest::newRow("slash separates") << QChar(u'/') << QChar(u'\\');
}

void TestPathNameProperty::nameIsTheTextAfterTheLastSeparator()
{
    QFETCH(QChar, separator);
    QFETCH(QChar, ordinary);

    const quint32 used = qEnvironmentVariableIsSet("QUENDRO_PROPERTY_SEED")
                             ? quint32(qEnvironmentVariableIntValue("QUENDRO_PROPERTY_SEED"))
                             : 20001018u;
    const int total = qEnvironmentVariableIsSet("QUENDRO_PROPERTY_CASES")
                          ? qMax(1, qEnvironmentVariableIntValue("QUENDRO_PROPERTY_CASES"))
                          : 20000;
    QRandomGenerator random(used);

    int withName = 0;
    for (int n = 0; n < total; ++n) {
        const QString path = randomPath(random);
        const std::optional<QString> name = bareName(path, separator);
        const QString where =
            QStringLiteral("seed %1, case %2, path \"%3\"").arg(used).arg(n).arg(escaped(path));

        CHECK_PROPERTY(name.has_value() == path.contains(separator),
                       "a name exactly when a separator");
        CHECK_PROPERTY(name == peelOneByOne(path, separator),
                       "the handler's step-by-step rule agrees");
        if (!name)
            continue;
        ++withName;
        CHECK_PROPERTY(*name == path.split(separator).constLast(),
                       "the text after the last separator");
        CHECK_PROPERTY(!name->contains(separator), "no separator in the name");
        const QString prefix = path.left(path.size() - name->size() - 1);
        CHECK_PROPERTY(prefix + separator + *name == path, "path is prefix, separator, name");
        CHECK_PROPERTY(QStringView(*name).isValidUtf16(), "no character cut in half");
        if (name->contains(ordinary))
            CHECK_PROPERTY(path.lastIndexOf(ordinary) > path.lastIndexOf(separator),
                           "the other separator is an ordinary character");
    }
    // The generator makes both kinds of path in numbers.
    QVERIFY(withName > total / 4 && withName < total - total / 10);
    qInfo("%d random paths from seed %u, %d with a name", total, used, withName);
}

QTEST_APPLESS_MAIN(TestPathNameProperty)
#include "tst_pathname_property.moc"
