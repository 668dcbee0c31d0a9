#include "OpenDialogSetup.h"

#include "FileDialogParts.h"
#include "FileSystemProbe.h"
#include "rules/Placement.h"
#include "rules/SidebarPlaces.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeView>
#include <algorithm>

namespace {
// A name as long as many a document's: the name column shows it whole.
const QString typicalName = QStringLiteral("Relazione annuale 2026 - versione finale.odt");

// The dialog's columns: name, size, type, date of change.
enum Column { Name, Size, Type, Date, Columns };

// How wide a column must be to show its heading whole.
int headingWidth(const QHeaderView* header, int column)
{
    return header->sectionSizeHint(column);
}

// Widens the columns where Qt made them too narrow for their headings or
// for a typical name, and says how wide all of them are then.
int widenColumns(QTreeView* view)
{
    QHeaderView* header = view->header();
    const QFontMetrics metrics(view->font());
    const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    const int name = metrics.horizontalAdvance(typicalName) + icon + 4 * metrics.averageCharWidth();
    int total = 0;
    for (int column = 0; column < std::min<int>(header->count(), Columns); ++column) {
        int wanted = std::max(header->sectionSize(column), headingWidth(header, column));
        if (column == Name)
            wanted = std::max(wanted, name);
        if (column != header->count() - 1 || !header->stretchLastSection())
            header->resizeSection(column, wanted);
        total += wanted;
    }
    return total;
}

// How much wider the side list must be to show each place's name whole.
int sidebarShortfall(QAbstractItemView* sidebar)
{
    const int wanted = sidebar->sizeHintForColumn(0) +
                       2 * sidebar->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) +
                       sidebar->fontMetrics().averageCharWidth();
    return std::max(0, wanted - sidebar->width());
}

// The size and place Qt's dialog opens at the first time: wide enough for its
// side list and its columns, within the screen's free area.
void fitToColumns(QFileDialog* dialog, QTreeView* view, QAbstractItemView* sidebar)
{
    if (QLayout* layout = dialog->layout())
        layout->activate();
    const int side = sidebar ? sidebarShortfall(sidebar) : 0;
    const int columns = widenColumns(view);
    const QScreen* screen = dialog->screen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    const QSize frame = dialog->frameGeometry().size() - dialog->size();
    const int scrollBar = view->verticalScrollBar()->sizeHint().width();
    const int shown = view->viewport()->width() - scrollBar;
    const int width = std::min(dialog->width() + side + std::max(0, columns - shown),
                               free.width() - frame.width());
    // About GNOME's proportions, 4 to 3 at most.
    const int height = std::min(std::max(dialog->height(), width * 3 / 4 - width / 20),
                                free.height() - frame.height());
    // Where the screen is too narrow for all of it, the name column gives
    // way first, down to its heading.
    if (const int missing = columns - (shown + width - dialog->width() - side); missing > 0) {
        QHeaderView* header = view->header();
        header->resizeSection(
            Name, std::max(headingWidth(header, Name), header->sectionSize(Name) - missing));
    }
    dialog->resize(width, height);
    if (auto* splitter = sidebar ? qobject_cast<QSplitter*>(sidebar->parentWidget()) : nullptr;
        splitter && side > 0) {
        QList<int> sizes = splitter->sizes();
        if (sizes.size() == 2 && sizes[1] > side) {
            sizes[0] += side;
            sizes[1] -= side;
            splitter->setSizes(sizes);
        }
    }
    dialog->move(openDialogPosition(free, dialog->frameGeometry().size()));
}

// The user's own folders that exist, as the desktop lists them. They are
// asked about on helper threads: a folder that does not answer in time (on a
// stalled share) is left out, so Qt's side list never asks it either.
QStringList userFolders()
{
    QStringList candidates;
    for (const auto location : {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation,
                                QStandardPaths::DownloadLocation, QStandardPaths::MusicLocation,
                                QStandardPaths::PicturesLocation, QStandardPaths::MoviesLocation}) {
        if (const QString folder = QStandardPaths::writableLocation(location); !folder.isEmpty())
            candidates.append(folder);
    }
    const auto facts = FileSystemProbe::ask(candidates);
    QStringList folders;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (facts[i] && facts[i]->isFolder)
            folders.append(candidates[i]);
    }
    return folders;
}

// Sets the dialog up the first time it shows on the screen itself.
class FirstShow : public QObject
{
public:
    explicit FirstShow(QFileDialog* dialog) : QObject(dialog), m_dialog(dialog) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Show &&
            !m_dialog->testAttribute(Qt::WA_DontShowOnScreen)) {
            m_dialog->removeEventFilter(this);
            setUp();
            deleteLater();
        }
        return false;
    }

private:
    void setUp()
    {
        const FileDialogParts parts(m_dialog);
        if (QLabel* label = parts.typeLabel())
            label->hide();
        if (QComboBox* types = parts.typeBox())
            types->hide();
        m_dialog->setSidebarUrls(
            sidebarPlaces(QDir::homePath(), userFolders(), m_dialog->sidebarUrls()));
        if (auto* view = qobject_cast<QTreeView*>(parts.detailView()))
            fitToColumns(m_dialog, view, parts.sidebar());
    }

    QFileDialog* m_dialog;
};
} // namespace

void setUpOpenDialog(QFileDialog* dialog)
{
    dialog->installEventFilter(new FirstShow(dialog));
}
