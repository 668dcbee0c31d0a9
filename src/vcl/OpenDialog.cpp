#include "OpenDialog.h"

#include "Application.h"
#include "FileDialogParts.h"
#include "FileKindIconProvider.h"
#include "FileSystemProbe.h"
#include "OpenDialogSetup.h"
#include "platform/Platform.h"
#include "rules/FolderChain.h"
#include "rules/NameBoxText.h"
#include "rules/Placement.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalBlocker>
#include <QWidget>

#ifndef Q_OS_WIN
#include "vcl/explorer/ExplorerDialog.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformtheme.h>
#endif

namespace {

// Whether Qt shows a desktop's own Open dialog (GNOME's through its GTK
// theme, the portal's) in place of its own widgets, as QFileDialog asks it.
// Where it shows its own, the program shows its own instead: Qt's lists a
// folder on the window's thread, sorting it again after every batch, and
// leaves out names that are not UTF-8. Windows always has the system's.
bool programsOwnDialog()
{
#ifdef Q_OS_WIN
    return false;
#else
    if (QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs))
        return true;
    const QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme();
    return !theme || !theme->usePlatformNativeDialog(QPlatformTheme::FileDialog);
#endif
}

} // namespace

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

    // Qt's own accept() asks the file system about the chosen path and its
    // folder on this thread, which a share that stopped answering would
    // freeze. The same questions go to helper threads first: answered in
    // time, Qt asks again and is answered at once; not answered, the choice
    // is taken for a name that is not there, which an Open dialog for any
    // file accepts as it reads.
    void accept() override
    {
        if (desktopDialog())
            return QFileDialog::accept();
        m_unanswered = !FileSystemProbe::allAnswered(FileSystemProbe::ask(pathsQtAsksAbout()));
        if (!m_unanswered)
            return QFileDialog::accept();
        done(QDialog::Accepted);
    }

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
        m_unanswered = false;
        QFileDialog::done(result);
    }

private:
    // The name box's text, where rules/NameBoxText.h says it is read as it
    // stands; the dialog's own reading otherwise. The folder is asked about
    // the name only for one name in quotes, on a helper thread: a name it
    // does not answer for in time is taken for one that is not there.
    QString choice() const
    {
        const QLineEdit* box = FileDialogParts(this).nameBox();
        const QString typed = box ? box->text() : QString();
        if (box) {
            QString literal = directory().absoluteFilePath(typed);
            switch (nameBoxReading(typed)) {
            case NameBoxReading::AsTheDialogReadsIt:
                break;
            case NameBoxReading::Literally:
                return literal;
            case NameBoxReading::LiterallyIfItNamesAnEntry:
                if (const auto facts = FileSystemProbe::ask({literal}).front();
                    facts && (facts->exists || facts->isSymLink))
                    return literal;
                break;
            }
        }
        if (!m_unanswered)
            return firstSelected();
        // Qt's own reading would ask the file system again: read it here, as
        // Qt reads a name that is not there.
        if (QString selected = selectedInList(); !selected.isEmpty())
            return selected;
        return inFolder(unquoted(typed));
    }

    // The path a name typed in the name box stands for, without asking the
    // file system: an absolute path as it is, "~" for the home folder,
    // anything else in the folder the dialog shows.
    QString inFolder(const QString& typed) const
    {
        if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/")))
            return QDir::cleanPath(QDir::homePath() + typed.mid(1));
        if (QDir::isAbsolutePath(typed))
            return typed;
        QString folder = directory().absolutePath();
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        return folder + typed;
    }

    // One name in quotes, as the dialog reads it: the name between them.
    static QString unquoted(const QString& typed)
    {
        const QStringList tokens = typed.split(QLatin1Char('"'));
        return tokens.size() >= 3 ? tokens.at(1) : typed;
    }

    // The entry picked in the list of files, if any, as the list knows it.
    QString selectedInList() const
    {
        const QAbstractItemView* list = FileDialogParts(this).listView();
        if (!list || !list->selectionModel())
            return {};
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        return rows.isEmpty() ? QString()
                              : rows.constFirst().data(QFileSystemModel::FilePathRole).toString();
    }

    // Every path Qt's accept() and selectedFiles() ask the file system about:
    // the entry picked in the list, or the name typed read each way Qt may
    // read it; each with its folder (Qt asks the folder how long a name may
    // be), and the folder the dialog shows.
    QStringList pathsQtAsksAbout() const
    {
        const QString shown = directory().absolutePath();
        QStringList paths{shown};
        QStringList chosen;
        if (const QString selected = selectedInList(); !selected.isEmpty())
            chosen.append(selected);
        if (const QLineEdit* box = FileDialogParts(this).nameBox(); box && !box->text().isEmpty()) {
            const QString typed = box->text();
            const QStringList tokens = typed.split(QLatin1Char('"'));
            for (qsizetype i = 1; i < tokens.size(); i += 2)
                chosen.append(inFolder(tokens.at(i)));
            chosen.append(inFolder(typed));
            chosen.append(shown + QLatin1Char('/') + typed);
        }
        for (const QString& path : std::as_const(chosen)) {
            paths.append(path);
            paths.append(QFileInfo(path).absolutePath());
        }
        paths.removeDuplicates();
        return paths;
    }

    QString firstSelected() const
    {
        const QStringList files = selectedFiles();
        return files.isEmpty() ? QString() : files.constFirst();
    }

    TOpenDialog* m_owner;
    // Whether a path Qt asks about did not answer when the choice was confirmed.
    bool m_unanswered = false;
};

TOpenDialog::TOpenDialog(QWidget* parent) : QObject(parent) {}

// The dialog window goes first: its file list uses the icon provider until then.
TOpenDialog::~TOpenDialog()
{
    delete m_dialog;
#ifndef Q_OS_WIN
    delete m_explorer;
#endif
}

QFileDialog* TOpenDialog::dialog() const
{
    return m_dialog;
}

QDialog* TOpenDialog::window() const
{
#ifndef Q_OS_WIN
    if (m_explorer)
        return m_explorer;
#endif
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

// Each opening starts from the last confirmed path: the dialog is given
// both the file and its folder. The system's own dialog on Windows takes only
// the name from a selected file, and GTK's dialog is sent to the folder it
// was given first and then to the file; when it already shows the file's
// folder, the first move comes last and wins. Given the file's own folder,
// both agree.
//
// Both moves ask the file system on this thread, so the way there is asked
// first on helper threads. Where a folder on it does not answer in time (a
// share that stopped answering), the dialog starts from the nearest folder
// above it that does, with an empty name box: the last name would name
// another file there.
void TOpenDialog::startFrom(const QString& last)
{
    const QString folder = QFileInfo(last).absolutePath();
    QStringList asked = foldersFromRoot(folder);
    asked.append(last);
    const auto facts = FileSystemProbe::ask(asked);
    if (FileSystemProbe::allAnswered(facts)) {
        m_dialog->setDirectory(folder);
        m_dialog->selectFile(last);
        return;
    }
    QString nearest;
    for (std::size_t i = 0; i + 1 < facts.size() && facts[i] && facts[i]->isFolder; ++i)
        nearest = asked.at(static_cast<qsizetype>(i));
    // Qt's own dialog checks its Open button against the name box, the list's
    // selection and the folder it shows whenever one of them changes, and so
    // would ask the share about the last name on the way out: the name box is
    // emptied and the folder changed without telling it.
    const FileDialogParts parts(m_dialog);
    QLineEdit* box = parts.nameBox();
    const QSignalBlocker quietBox(box);
    const QAbstractItemView* list = parts.listView();
    const QSignalBlocker quietSelection(list ? list->selectionModel() : nullptr);
    if (box)
        box->clear();
    // Not even the root answered (a Windows share's own root): the home folder.
    const QString start = nearest.isEmpty() ? QDir::homePath() : nearest;
    m_dialog->setDirectory(start);
    // The desktop's dialog goes, as it shows, to the file it was last given,
    // which lies beyond: it is given the last name in its new folder instead.
    if (static_cast<const Window*>(m_dialog.data())->desktopDialog())
        m_dialog->selectFile(start + QLatin1Char('/') + QFileInfo(last).fileName());
}

// Between openings Qt's own dialog still follows the folder it showed: when
// the list there changes (a file gone), it checks the selected or typed name
// again on this thread, so with that folder on a share that has stopped
// answering the windows froze while no dialog showed. Once closed, it is left
// with nothing selected and nothing typed, quietly, so that no change there
// asks about a name; the next opening starts from the last path (startFrom).
void TOpenDialog::forgetShownChoice()
{
    const FileDialogParts parts(m_dialog);
    QLineEdit* box = parts.nameBox();
    QItemSelectionModel* selection =
        parts.listView() ? parts.listView()->selectionModel() : nullptr;
    const QSignalBlocker quietBox(box);
    const QSignalBlocker quietSelection(selection);
    if (box)
        box->clear();
    if (selection)
        selection->clear();
}

void TOpenDialog::place(QDialog* dialog)
{
    QWidget* owner = qobject_cast<QWidget*>(parent());
    QScreen* screen = owner ? owner->screen() : dialog->screen();
    if (!screen)
        return;
    if (dialog == m_dialog && !dialog->testAttribute(Qt::WA_Resized))
        dialog->adjustSize();
    dialog->move(openDialogPosition(screen->availableGeometry(), dialog->frameGeometry().size()));
}

// The program's own dialog, built at the first click: it asks the owner
// itself before it closes on a choice.
bool TOpenDialog::executeOwn()
{
#ifdef Q_OS_WIN
    return false;
#else
    if (!m_explorer) {
        m_explorer = new ExplorerDialog(qobject_cast<QWidget*>(parent()));
        m_explorer->setObjectName(objectName() + QStringLiteral("Window"));
        m_explorer->setConfirmation([this](const QString& path) { return confirm(path); });
        // The size its form asks for, within the screen's free area (at
        // 200 % a small screen has less room than that); later openings
        // keep whatever size the user gave it.
        if (const QScreen* screen = m_explorer->screen()) {
            const QSize room = screen->availableGeometry().size();
            m_explorer->resize(
                m_explorer->sizeHint().boundedTo(room).expandedTo(m_explorer->minimumSizeHint()));
        }
    }
    m_explorer->startFrom(QDir::fromNativeSeparators(m_fileName));
    place(m_explorer);
    return m_explorer->exec() == QDialog::Accepted;
#endif
}

bool TOpenDialog::Execute()
{
    if (programsOwnDialog())
        return executeOwn();
    QFileDialog* dialog = ensureDialog();
    QString start = m_fileName;
    for (;;) {
        if (!start.isEmpty())
            startFrom(QDir::fromNativeSeparators(start));
        place(dialog);
        m_desktopChoice.clear();
        const int closed = dialog->exec();
        forgetShownChoice();
        if (closed != QDialog::Accepted)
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
