#include "FileDialogKeys.h"
#include "FormUnderTest.h"
#include "TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace FileDialogKeys;

// Many confirmations in one run, as a user choosing file after file: every
// one shows its path and name, and the memory the process holds stays flat.
// It prints the resident memory after the first 100 choices (the program
// warmed up: the baseline) and after the last; the sanitizer build checks
// for leaks at exit. QUENDRO_CHOICES sets how many (1,000 by default).
class TestManyChoices : public QObject
{
    Q_OBJECT

private slots:
    void memoryStaysFlat();
};

namespace {
// The process's resident memory in KiB, as /proc tells it.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // Read whole: a file of /proc has no size to tell where it ends.
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

constexpr bool sanitized =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
    __has_feature(address_sanitizer);
#else
    false;
#endif
} // namespace

void TestManyChoices::memoryStaysFlat()
{
    const int choices = qEnvironmentVariableIsSet("QUENDRO_CHOICES")
                            ? qMax(100, qEnvironmentVariableIntValue("QUENDRO_CHOICES"))
                            : 1000;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList paths;
    for (const char* name : {"lettera.txt", "la mia lettera.vecchia.txt", "\xf0\x9f\x98\x80.png",
                             "senza estensione", "  spazi  ", "שלום.doc", "caf\xc3\xa9.txt"}) {
        paths << dir.filePath(QString::fromUtf8(name));
        QFile file(paths.constLast());
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    FormUnderTest form;
    QVERIFY(form.start());
    qint64 baseline = -1;
    // Typed, picked in the list, or double-clicked there, in turn.
    const Way ways[] = {Way::Typed, Way::ClickAndEnter, Way::DoubleClick};

    for (int n = 1; n <= choices; ++n) {
        const QString& path = paths.at(n % paths.size());
        form.choose("making choice " + QByteArray::number(n),
                    [&](QWidget* dialog) { confirmPath(dialog, path, ways[n % 3]); });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(form.confirmations(), n);
        QCOMPARE(form->Edit1->text(), path);
        QCOMPARE(form->Edit2->text(), QFileInfo(path).fileName());
        if (n == 100)
            baseline = residentKiB();
    }

    const qint64 last = residentKiB();
    QVERIFY(baseline > 0 && last > 0);
    // Printed past QtTest, which stops passing messages on after a few thousand.
    std::printf("choices: %d; resident after 100: %lld KiB; after %d: %lld KiB; growth: %lld KiB "
                "(%.1f bytes a choice)\n",
                choices, baseline, choices, last, last - baseline,
                double(last - baseline) * 1024.0 / (choices - 100 > 0 ? choices - 100 : 1));
    std::fflush(stdout);
    // Only a gross leak could pass this bound: a few KiB a choice. The
    // sanitizers' own bookkeeping grows with every allocation; leaks are
    // theirs to find there.
    if (!sanitized)
        QVERIFY2(last - baseline < 16 * 1024, "the resident memory grows with every choice");
}

QUENDRO_TEST_MAIN(TestManyChoices)

#include "tst_manychoices.moc"
