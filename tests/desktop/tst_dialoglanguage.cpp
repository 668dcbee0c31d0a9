#include "FormUnderTest.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>

// The Open dialog speaks the user's language, taken from the environment as
// a desktop session sets it (no glibc locale needs to be installed), through
// Qt's own translation; the program's own texts stay Italian whatever it is.
class TestDialogLanguage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void dialogSpeaksTheUsersLanguage_data();
    void dialogSpeaksTheUsersLanguage();
    void programTextsStayItalian_data();
    void programTextsStayItalian();

private:
    FormUnderTest m_form;
    QMap<QString, QString> m_dialogTexts; // what the opened dialog showed, by part
};

namespace {

struct Expected
{
    const char* language; // the start of LANG
    QLocale::Language locale;
    QList<std::pair<const char*, const char*>> texts; // part of the dialog, its text
};

// As qtbase's translations have them, and in Italian as the Italian
// Explorer dialog has them; mnemonic markers are left out.
const QList<Expected> expectations = {
    {"it_IT",
     QLocale::Italian,
     {{"title", "Apri"},
      {"open", "Apri"},
      {"cancel", "Annulla"},
      {"look in", "Cerca in:"},
      {"file name", "Nome file:"},
      {"name column", "Nome"}}},
    {"de_DE",
     QLocale::German,
     {{"title", "Öffnen"},
      {"open", "Öffnen"},
      {"cancel", "Abbrechen"},
      {"look in", "Suchen in:"},
      {"file name", "Dateiname:"},
      {"name column", "Name"}}},
    // No translation at all: Qt's own English.
    {"C.",
     QLocale::C,
     {{"title", "Open"},
      {"open", "Open"},
      {"cancel", "Cancel"},
      {"look in", "Look in:"},
      {"file name", "File name:"},
      {"name column", "Name"}}},
};

const Expected* expectedHere()
{
    const QString lang = qEnvironmentVariable("LANG");
    for (const Expected& e : expectations)
        if (lang.startsWith(QLatin1String(e.language)))
            return &e;
    return nullptr;
}

QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

QString textOf(const QLabel* label)
{
    return label ? plain(label->text()) : QStringLiteral("<missing>");
}

// The parts by their names in the dialog's form.
QMap<QString, QString> textsOf(QWidget* dialog)
{
    QMap<QString, QString> texts;
    texts[QStringLiteral("title")] = dialog->windowTitle();
    const auto text = [dialog](const char* name) {
        const auto* button = dialog->findChild<QAbstractButton*>(QLatin1String(name));
        if (button)
            return plain(button->text());
        return textOf(dialog->findChild<QLabel*>(QLatin1String(name)));
    };
    texts[QStringLiteral("open")] = text("openButton");
    texts[QStringLiteral("cancel")] = text("cancelButton");
    texts[QStringLiteral("look in")] = text("lookInLabel");
    texts[QStringLiteral("file name")] = text("nameLabel");
    if (const auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("detailsView")))
        texts[QStringLiteral("name column")] =
            view->model()->headerData(0, Qt::Horizontal).toString();
    return texts;
}

} // namespace

void TestDialogLanguage::initTestCase()
{
    const Expected* expected = expectedHere();
    if (!expected)
        QFAIL(qPrintable(
            QStringLiteral("no expectations for LANG=%1").arg(qEnvironmentVariable("LANG"))));
    QCOMPARE(QLocale().language(), expected->locale);

    // The dialog as the user meets it: opened by "Scegli file", then cancelled.
    QVERIFY(m_form.start());
    m_form.choose([this](QWidget* dialog) {
        m_dialogTexts = textsOf(dialog);
        static_cast<QDialog*>(dialog)->reject();
    });
    QVERIFY(!m_dialogTexts.isEmpty());
}

void TestDialogLanguage::cleanupTestCase()
{
    m_form.finish();
}

void TestDialogLanguage::dialogSpeaksTheUsersLanguage_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("text");
    if (const Expected* expected = expectedHere())
        for (const auto& [part, text] : expected->texts)
            QTest::newRow(part) << QString::fromUtf8(part) << QString::fromUtf8(text);
}

void TestDialogLanguage::dialogSpeaksTheUsersLanguage()
{
    QFETCH(QString, part);
    QFETCH(QString, text);
    QCOMPARE(m_dialogTexts.value(part, QStringLiteral("<missing>")), text);
}

void TestDialogLanguage::programTextsStayItalian_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text");
    QTest::newRow("choose") << QStringLiteral("Button1") << QStringLiteral("Scegli file");
    QTest::newRow("close") << QStringLiteral("Button2") << QStringLiteral("CHIUDI");
    QTest::newRow("path label") << QStringLiteral("Label3") << QStringLiteral("Percorso completo");
    QTest::newRow("name field's spoken name")
        << QStringLiteral("Edit2") << QStringLiteral("Nome del file");
}

void TestDialogLanguage::programTextsStayItalian()
{
    QFETCH(QString, widget);
    QFETCH(QString, text);
    auto* w = m_form->findChild<QWidget*>(widget);
    QVERIFY(w);
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        QCOMPARE(button->text(), text);
    else if (auto* label = qobject_cast<QLabel*>(w))
        QCOMPARE(label->text(), text);
    else
        QCOMPARE(w->accessibleName(), text);
}

QUENDRO_TEST_MAIN(TestDialogLanguage)

#include "tst_dialoglanguage.moc"
