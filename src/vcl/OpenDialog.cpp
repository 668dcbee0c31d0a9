#include "OpenDialog.h"

#include "Application.h"
#include "FileDialogParts.h"
#include "FileKindIconProvider.h"
#include "OpenDialogSetup.h"
#include "platform/Platform.h"
#include "rules/NameBoxText.h"
#include "rules/Placement.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QWidget>

// Qt's file dialog, with one change: a confirmed choice is put to the owner
// before the dialog closes.
//
// Where the desktop has a dialog of its own (GNOME's through Qt's GTK theme,
// the desktop portal), Qt shows that one instead, and it has closed by the
// time the choice arrives here: it cannot be kept open. The choice is then
// only noted, the dialog closes as Qt expects, and Execute() puts the choice
// to the owner afterwards, opening the dialog again for a refused one.
class TOpenDialog::Window : public QFileDialog
{
public:
    Window(QWidget* parent, TOpenDialog* owner) : QFileDialog(parent), m_owner(owner) {}

    // Whether the desktop's own dialog shows instead of this one; Qt marks
    // the stand-in it keeps for it as never to be shown on the screen.
    bool desktopDialog() const { return testAttribute(Qt::WA_DontShowOnScreen); }

    void done(int result) override
    {
        if (result == QDialog::Accepted) {
            if (desktopDialog()) {
                m_owner->m_desktopChoice = firstSelected();
            } else if (const QString path = choice(); !path.isEmpty() && !m_owner->confirm(path)) {
                return;
            }
        }
        // Enter in the name box closes the dialog while its completion list is
        // still up, and Qt leaves that list on the screen: close it with us.
        for (QCompleter* completer : findChildren<QCompleter*>()) {
            if (QAbstractItemView* list = completer->popup(); list->isVisible())
                list->hide();
        }
        QFileDialog::done(result);
    }

private:
    // The name box's text, where rules/NameBoxText.h says it is read as it
    // stands; the dialog's own reading otherwise. The folder is asked about
    // the name only for one name in quotes.
    QString choice() const
    {
        if (const auto* box = FileDialogParts(this).nameBox()) {
            const QString typed = box->text();
            const QFileInfo literal(directory(), typed);
            switch (nameBoxReading(typed)) {
            case NameBoxReading::AsTheDialogReadsIt:
                break;
            case NameBoxReading::Literally:
                return literal.absoluteFilePath();
            case NameBoxReading::LiterallyIfItNamesAnEntry:
                if (literal.exists() || literal.isSymLink())
                    return literal.absoluteFilePath();
                break;
            }
        }
        return firstSelected();
    }

    QString firstSelected() const
    {
        const QStringList files = selectedFiles();
        return files.isEmpty() ? QString() : files.constFirst();
    }

    TOpenDialog* m_owner;
};

TOpenDialog::TOpenDialog(QWidget* parent) : QObject(parent) {}

// The dialog window goes first: its file list uses the icon provider until then.
TOpenDialog::~TOpenDialog()
{
    delete m_dialog;
}

QFileDialog* TOpenDialog::dialog() const
{
    return m_dialog;
}

QFileDialog* TOpenDialog::ensureDialog()
{
    if (m_dialog)
        return m_dialog;
    // Any file, existing or only typed; no filter, the platform's own title.
    auto* dialog = new Window(qobject_cast<QWidget*>(parent()), this);
    dialog->setObjectName(objectName() + QStringLiteral("Window"));
    // An Open dialog is what QFileDialog builds by default; setting the mode
    // again would only rebuild its buttons, a few milliseconds at the click.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setSizeGripEnabled(true);
    // Every file is listed, named pipes, sockets, devices and dangling links
    // too; the list learns what each is from its name and kind, never by
    // opening it.
    dialog->setFilter(dialog->filter() | QDir::System);
    if (openDialogWithoutTypes())
        dialog->setNameFilters({});
    m_icons = std::make_unique<FileKindIconProvider>();
    dialog->setIconProvider(m_icons.get());
    setUpOpenDialog(dialog);
    m_dialog = dialog;
    return dialog;
}

void TOpenDialog::place()
{
    QWidget* owner = qobject_cast<QWidget*>(parent());
    QScreen* screen = owner ? owner->screen() : m_dialog->screen();
    if (!screen)
        return;
    if (!m_dialog->testAttribute(Qt::WA_Resized))
        m_dialog->adjustSize();
    m_dialog->move(
        openDialogPosition(screen->availableGeometry(), m_dialog->frameGeometry().size()));
}

bool TOpenDialog::Execute()
{
    QFileDialog* dialog = ensureDialog();
    QString start = m_fileName;
    for (;;) {
        if (!start.isEmpty()) {
            const QString last = QDir::fromNativeSeparators(start);
            // The folder is given as well as the file: the system's own dialog
            // on Windows takes only the name from a selected file, and GTK's
            // dialog is sent to the folder it was given first and then to the
            // file; when it already shows the file's folder, the first move
            // comes last and wins. Given the file's own folder, both agree.
            dialog->setDirectory(QFileInfo(last).absolutePath());
            dialog->selectFile(last);
        }
        place();
        m_desktopChoice.clear();
        if (dialog->exec() != QDialog::Accepted)
            return false;
        // Qt's own dialog has put the choice to the owner already.
        if (m_desktopChoice.isEmpty() || confirm(m_desktopChoice))
            return true;
        start = m_desktopChoice;
    }
}

QString TOpenDialog::FileName() const
{
    return m_confirming ? m_pending : m_fileName;
}

bool TOpenDialog::confirm(const QString& path)
{
    m_pending = QDir::toNativeSeparators(path);
    m_confirming = true;
    const auto done = qScopeGuard([this] { m_confirming = false; });
    bool canClose = true;
    // The handlers catch their own faults (handled()); one that faulted
    // leaves the choice unconfirmed.
    const TApplication* application = Application();
    const int faults = application ? application->faultCount() : 0;
    emit CanClose(this, canClose);
    if (application && application->faultCount() != faults)
        canClose = false;
    if (canClose)
        m_fileName = m_pending;
    return canClose;
}
