#include "ExplorerDialog.h"

#include "AnchoredLayout.h"
#include "DetailsView.h"
#include "ExplorerTexts.h"
#include "rules/FolderChain.h"
#include "rules/NameBoxText.h"
#include "ui_ExplorerDialog.h"
#include "vcl/explorer/model/FolderFilter.h"
#include "vcl/explorer/model/FolderTexts.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QListWidgetItem>
#include <QShortcut>
#include <QStringListModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <cstring>
#include <unistd.h>

namespace {

// The most names the name box's completion offers at once.
constexpr int mostCompletions = 200;

// How long a folder's reading waits for its watch to be in place: far longer
// than the watch of a million entries takes (150 ms), and only a stalled
// share's folder, which does not open, waits that long.
constexpr std::chrono::milliseconds readAnywayAfter{500};

// The widest text the type column can hold: that of each kind of entry, and
// of a file with the longest suffix the column tells files by.
int widestType(const QFontMetrics& metrics)
{
    int widest = metrics.horizontalAdvance(
        typeText(FolderEntry::make("nota.xxxxxxxx", FileKind::File, 0, 0)));
    for (int kind = 0; kind <= int(FileKind::Other); ++kind)
        widest = std::max(widest, metrics.horizontalAdvance(
                                      typeText(FolderEntry::make("nota", FileKind(kind), 0, 0))));
    return widest;
}

// Where a place's item keeps its path, and its label.
constexpr int PathRole = Qt::UserRole + 1;
constexpr int LabelRole = Qt::UserRole + 2;
// How many steps from the root a folder of "Cerca in:" lies.
constexpr int DepthRole = Qt::UserRole + 3;

// "Cerca in:" shows each folder a step further in than the one above it;
// the names themselves stay as they are, for the box and a screen reader.
class LookInDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int depth = index.data(DepthRole).toInt();
        option->rect.adjust(depth * option->fontMetrics.averageCharWidth() * 2, 0, 0, 0);
    }
};

// Where the first opening starts, as a system's Open dialog given no folder
// does: the folder the program was started in (the home folder, from a
// launcher). The kernel keeps its path; nothing on the disk is asked.
QString workingFolder()
{
    QByteArray path(4096, Qt::Uninitialized);
    if (::getcwd(path.data(), std::size_t(path.size())) == nullptr)
        return pathTextOf(QFile::encodeName(QDir::homePath()));
    path.truncate(qsizetype(std::strlen(path.constData())));
    return pathTextOf(path);
}

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The list view's columns are all as wide as a name of some 28 letters,
// longer names cut short: every row the same size, so that a folder of a
// million entries is laid out without measuring each name.
class ListDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize hint = QStyledItemDelegate::sizeHint(option, index);
        const int icon = option.decorationSize.width();
        return {icon + option.fontMetrics.averageCharWidth() * 28, hint.height()};
    }
};

} // namespace

ExplorerDialog::ExplorerDialog(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::ExplorerDialog>()),
      m_model(new FolderModel(folderLocale(), this)), m_filter(new FolderFilter(this)),
      m_completions(new QStringListModel(this)), m_completer(new QCompleter(this)),
      m_watcher(new FolderWatcher(this)), m_readAnyway(new QTimer(this)),
      m_query(new PathQuery(this)), m_places(new PlacesReader(this)),
      m_home(pathTextOf(QFile::encodeName(QDir::homePath())))
{
    ui->setupUi(this);
    new AnchoredLayout(this);
    m_model->setShowHidden(false);
    for (const auto& [kind, icon] : {std::pair{FileKind::Folder, QStyle::SP_DirIcon},
                                     std::pair{FileKind::LinkToFolder, QStyle::SP_DirLinkIcon},
                                     std::pair{FileKind::LinkToFile, QStyle::SP_FileLinkIcon},
                                     std::pair{FileKind::LinkToOther, QStyle::SP_FileLinkIcon},
                                     std::pair{FileKind::BrokenLink, QStyle::SP_FileLinkIcon},
                                     std::pair{FileKind::File, QStyle::SP_FileIcon},
                                     std::pair{FileKind::Pipe, QStyle::SP_FileIcon},
                                     std::pair{FileKind::Socket, QStyle::SP_FileIcon},
                                     std::pair{FileKind::Device, QStyle::SP_DriveHDIcon},
                                     std::pair{FileKind::Other, QStyle::SP_FileIcon}})
        m_model->setFallbackIcon(kind, style()->standardIcon(icon, nullptr, this));
    setUpViews();
    setUpKeys();

    m_completer->setModel(m_completions);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setWidget(ui->nameBox);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), ui->nameBox,
            &QLineEdit::setText);

    connect(m_query, &PathQuery::answered, this, &ExplorerDialog::pathAnswered);
    connect(m_places, &PlacesReader::placesRead, this, &ExplorerDialog::placesRead);
    connect(m_places, &PlacesReader::placeState, this, &ExplorerDialog::placeState);
    connect(m_model, &FolderModel::loaded, this, [this] {
        showState({});
        followChanges();
    });
    connect(m_watcher, &FolderWatcher::removed, this, [this](const QList<QByteArray>& names) {
        m_changesMeanwhile.append({names, {}});
        followChanges();
    });
    connect(m_watcher, &FolderWatcher::changed, this, [this](const QList<FolderEntry>& entries) {
        m_changesMeanwhile.append({{}, entries});
        followChanges();
    });
    connect(m_watcher, &FolderWatcher::overflowed, this, &ExplorerDialog::refresh);
    // A folder is read once its watch is in place (goTo); if the watch fails,
    // or is not in place in time, it is read all the same.
    m_readAnyway->setSingleShot(true);
    m_readAnyway->setInterval(readAnywayAfter);
    for (const auto signal : {&FolderWatcher::watching, &FolderWatcher::folderGone})
        connect(m_watcher, signal, this, &ExplorerDialog::readFolder);
    connect(m_watcher, &FolderWatcher::failed, this, &ExplorerDialog::readFolder);
    connect(m_readAnyway, &QTimer::timeout, this, &ExplorerDialog::readFolder);
    connect(m_watcher, &FolderWatcher::folderGone, this,
            [this] { showState(QStringLiteral("La cartella non esiste più.")); });
    connect(m_model, &FolderModel::notAnswering, this,
            [this] { showState(QStringLiteral("La cartella non risponde.")); });
    connect(m_model, &FolderModel::failed, this, [this](const QString& reason) {
        showState(QStringLiteral("Impossibile leggere la cartella: %1").arg(reason));
    });

    translateTexts();
    ui->backButton->setIcon(style()->standardIcon(QStyle::SP_ArrowBack, nullptr, this));
    ui->forwardButton->setIcon(style()->standardIcon(QStyle::SP_ArrowForward, nullptr, this));
    ui->upButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent, nullptr, this));
    ui->listButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView, nullptr, this));
    ui->detailsButton->setIcon(
        style()->standardIcon(QStyle::SP_FileDialogDetailedView, nullptr, this));
    ui->lookInBox->setItemDelegate(new LookInDelegate(ui->lookInBox));
    ui->nameBox->setFocus();
    updateButtons();
}

ExplorerDialog::~ExplorerDialog() = default;

// The form holds the Italian texts; the user's language may have others.
void ExplorerDialog::translateTexts()
{
    setWindowTitle(explorerText("Open"));
    ui->lookInLabel->setText(explorerText("Look in:"));
    ui->nameLabel->setText(explorerText("File &name:"));
    ui->openButton->setText(explorerText("&Open"));
    ui->cancelButton->setText(explorerText("Cancel"));
    const auto name = [](QToolButton* button, const char* source, const QKeySequence& keys) {
        const QString text = explorerText(source);
        button->setAccessibleName(text);
        button->setToolTip(keys.isEmpty() ? text
                                          : QStringLiteral("%1 (%2)").arg(
                                                text, keys.toString(QKeySequence::NativeText)));
    };
    name(ui->backButton, "Back", QKeySequence(Qt::ALT | Qt::Key_Left));
    name(ui->forwardButton, "Forward", QKeySequence(Qt::ALT | Qt::Key_Right));
    name(ui->upButton, "Parent Directory", QKeySequence(Qt::ALT | Qt::Key_Up));
    name(ui->listButton, "List View", {});
    name(ui->detailsButton, "Detail View", {});
    m_model->setHeaders({explorerText("Name"), explorerText("Size"), explorerText("Type"),
                         explorerText("Date Modified")});
}

void ExplorerDialog::setUpViews()
{
    DetailsView* details = ui->detailsView;
    details->setModel(m_model);
    ui->listView->setModel(m_model);
    ui->listView->setItemDelegate(new ListDelegate(ui->listView));
    ui->listView->setSelectionModel(details->selectionModel());
    details->sortByColumn(0, Qt::AscendingOrder);
    QHeaderView* header = details->horizontalHeader();
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    // Wide enough for a long name, a size, the longest type, a date.
    const QFontMetrics metrics(details->font());
    const int typeWidth = widestType(metrics);
    const int padding = 3 * metrics.averageCharWidth();
    header->resizeSection(int(FolderColumn::Name), metrics.averageCharWidth() * 30);
    header->resizeSection(
        int(FolderColumn::Size),
        std::max(header->sectionSizeHint(int(FolderColumn::Size)),
                 metrics.horizontalAdvance(QStringLiteral("999,9 MB")) + padding));
    header->resizeSection(
        int(FolderColumn::Type),
        std::max(header->sectionSizeHint(int(FolderColumn::Type)), typeWidth + padding));
    header->resizeSection(
        int(FolderColumn::Modified),
        std::max(header->sectionSizeHint(int(FolderColumn::Modified)),
                 metrics.horizontalAdvance(QStringLiteral("31/12/2026 23:59")) + padding));
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(details), static_cast<QAbstractItemView*>(ui->listView)})
        view->installEventFilter(this);
    connect(details->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ExplorerDialog::rowChanged);
}

void ExplorerDialog::setUpKeys()
{
    const auto key = [this](const QKeySequence& keys, auto slot) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    key(QKeySequence(Qt::ALT | Qt::Key_Up), &ExplorerDialog::goUp);
    key(QKeySequence(Qt::ALT | Qt::Key_Left), &ExplorerDialog::goBack);
    key(QKeySequence(Qt::ALT | Qt::Key_Right), &ExplorerDialog::goForward);
    key(QKeySequence(Qt::Key_F5), &ExplorerDialog::refresh);
    key(QKeySequence(Qt::Key_F4), [this] {
        ui->lookInBox->setFocus();
        ui->lookInBox->showPopup();
    });
    key(QKeySequence(Qt::CTRL | Qt::Key_L), [this] {
        ui->nameBox->setFocus();
        ui->nameBox->selectAll();
    });
    key(QKeySequence(Qt::CTRL | Qt::Key_H),
        [this] { m_model->setShowHidden(!m_model->showsHidden()); });
}

void ExplorerDialog::setConfirmation(std::function<bool(const QString&)> confirm)
{
    m_confirm = std::move(confirm);
}

QLineEdit* ExplorerDialog::nameBox() const
{
    return ui->nameBox;
}

QAbstractItemView* ExplorerDialog::shownView() const
{
    if (ui->listView->isVisibleTo(this))
        return ui->listView;
    return ui->detailsView;
}

void ExplorerDialog::startFrom(const QString& last)
{
    m_chosen.clear();
    m_placesDue = true;
    ui->nameBox->clear();
    m_rowName.clear();
    if (last.isEmpty()) {
        if (m_folder.isEmpty())
            goTo(workingFolder());
    } else {
        const qsizetype slash = last.lastIndexOf(QLatin1Char('/'));
        const QString folder = slash <= 0 ? QStringLiteral("/") : last.left(slash);
        if (folder != m_folder || m_model->rowCount() == 0)
            goTo(folder);
        ui->nameBox->setText(last.mid(slash + 1));
    }
    if (!m_readAnyway->isActive())
        readFolder(); // the folder listed already: the places at once
    ui->nameBox->selectAll();
    ui->nameBox->setFocus();
}

void ExplorerDialog::goTo(const QString& folder, Remember remember)
{
    if (remember == Remember::InHistory)
        m_history.go(folder);
    m_folder = folder;
    m_query->cancel();
    m_answered = nullptr;
    setFilter({});
    m_rowName.clear();
    showState(QStringLiteral("Lettura della cartella…"));
    m_changesMeanwhile.clear();
    const QByteArray bytes = pathBytesOf(folder);
    // The watch first, the reading once it is in place (readFolder).
    m_watcher->watch(bytes);
    m_model->setFolder(bytes, FolderModel::Start::Later);
    m_readAnyway->start();
    fillLookIn();
    updateButtons();
}

// The folder shown is read once its watch is in place, and the places with
// the first: placing a watch on a folder of a million entries the kernel
// holds marks each of them, some 150 ms with the folder's lock held, and the
// reader's threads looking entries up meanwhile, or a look at a place that
// is that folder (the home, often), spun on that lock, keeping the window's
// thread from a processor that long.
void ExplorerDialog::readFolder()
{
    m_readAnyway->stop();
    m_model->startReading();
    if (std::exchange(m_placesDue, false))
        m_places->read(PlacesReader::userSources());
}

void ExplorerDialog::followChanges()
{
    if (m_model->isLoading())
        return;
    // In the order told: a name gone and back, or back and gone, ends as it is.
    for (const Change& change : std::exchange(m_changesMeanwhile, {})) {
        if (!change.removed.isEmpty())
            m_model->removeEntries(change.removed);
        for (const FolderEntry& entry : change.changed)
            m_model->updateEntry(entry);
    }
}

void ExplorerDialog::refresh()
{
    goTo(m_folder, Remember::NotInHistory);
}

void ExplorerDialog::goBack()
{
    if (m_history.canGoBack())
        goTo(m_history.back(), Remember::NotInHistory);
}

void ExplorerDialog::goForward()
{
    if (m_history.canGoForward())
        goTo(m_history.forward(), Remember::NotInHistory);
}

void ExplorerDialog::goUp()
{
    const QString above = folderAbove(m_folder);
    if (above != m_folder)
        goTo(above);
}

void ExplorerDialog::updateButtons()
{
    ui->backButton->setEnabled(m_history.canGoBack());
    ui->forwardButton->setEnabled(m_history.canGoForward());
    ui->upButton->setEnabled(folderAbove(m_folder) != m_folder);
}

void ExplorerDialog::showState(const QString& text)
{
    ui->statusLabel->setText(text);
}

// "Cerca in:" lists the folders from the root down to the one shown, each
// a step further in, then the places.
void ExplorerDialog::fillLookIn()
{
    QComboBox* box = ui->lookInBox;
    const QSignalBlocker quiet(box);
    box->clear();
    const QStringList chain = foldersFromRoot(m_folder);
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon, nullptr, this);
    for (qsizetype depth = 0; depth < chain.size(); ++depth) {
        const QString& path = chain.at(depth);
        box->addItem(folderIcon, placeName(path), path);
        box->setItemData(box->count() - 1, int(depth), DepthRole);
    }
    box->setCurrentIndex(int(chain.size()) - 1);
    if (!m_placeList.isEmpty())
        box->insertSeparator(box->count());
    for (const Place& place : std::as_const(m_placeList))
        if (!m_missingPlaces.contains(place.path))
            box->addItem(folderIcon, place.label, place.path);
}

void ExplorerDialog::lookInChosen(int index)
{
    const QString path = ui->lookInBox->itemData(index).toString();
    if (!path.isEmpty() && path != m_folder)
        goTo(path);
}

void ExplorerDialog::placesRead(const QList<Place>& places)
{
    m_placeList = places;
    m_missingPlaces.clear();
    QListWidget* list = ui->placesList;
    list->clear();
    for (const Place& place : places) {
        const QStyle::StandardPixmap kind = place.path == m_home ? QStyle::SP_DirHomeIcon
                                            : place.path == QLatin1String("/")
                                                ? QStyle::SP_DriveHDIcon
                                                : QStyle::SP_DirIcon;
        auto* item =
            new QListWidgetItem(style()->standardIcon(kind, nullptr, this), place.label, list);
        item->setData(PathRole, place.path);
        item->setData(LabelRole, place.label);
        item->setToolTip(place.path);
    }
    fillLookIn();
}

void ExplorerDialog::placeState(const QString& path, PlacesReader::State state)
{
    QListWidget* list = ui->placesList;
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        if (item->data(PathRole).toString() != path)
            continue;
        const QString label = item->data(LabelRole).toString();
        const bool missing = state == PlacesReader::State::Missing;
        item->setHidden(missing);
        if (missing != m_missingPlaces.contains(path)) {
            if (missing)
                m_missingPlaces.insert(path);
            else
                m_missingPlaces.remove(path);
            fillLookIn();
        }
        if (state == PlacesReader::State::NotAnswering) {
            item->setText(QStringLiteral("%1 (non risponde)").arg(label));
            item->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
        } else {
            item->setText(label);
            item->setData(Qt::ForegroundRole, {});
        }
    }
}

void ExplorerDialog::placeChosen(QListWidgetItem* item)
{
    if (!item)
        return;
    const QString path = item->data(PathRole).toString();
    if (!path.isEmpty() && path != m_folder)
        goTo(path);
}

void ExplorerDialog::showList()
{
    ui->detailsView->hide();
    ui->listView->show();
    ui->listButton->setChecked(true);
    ui->detailsButton->setChecked(false);
}

void ExplorerDialog::showDetails()
{
    ui->listView->hide();
    ui->detailsView->show();
    ui->listButton->setChecked(false);
    ui->detailsButton->setChecked(true);
}

QModelIndex ExplorerDialog::sourceIndex(const QModelIndex& index) const
{
    if (index.model() == m_filter)
        return m_filter->mapToSource(index);
    return index;
}

QString ExplorerDialog::pathOfRow(const QModelIndex& index) const
{
    const QModelIndex source = sourceIndex(index);
    if (!source.isValid())
        return {};
    return joined(m_folder, pathTextOf(m_model->entry(source.row()).name));
}

void ExplorerDialog::rowChanged(const QModelIndex& current)
{
    const QModelIndex source = sourceIndex(current);
    if (!source.isValid())
        return;
    const FolderEntry& entry = m_model->entry(source.row());
    if (entry.isFolderLike())
        return;
    m_rowName = entry.name;
    m_rowText = entry.displayName();
    ui->nameBox->setText(m_rowText);
}

void ExplorerDialog::rowActivated(const QModelIndex& index)
{
    actOnRow(index);
}

void ExplorerDialog::actOnRow(const QModelIndex& index)
{
    const QModelIndex source = sourceIndex(index);
    if (!source.isValid())
        return;
    const FolderEntry& entry = m_model->entry(source.row());
    const QString path = joined(m_folder, pathTextOf(entry.name));
    if (entry.isFolderLike()) {
        ui->nameBox->clear();
        goTo(path);
    } else {
        choose(path);
    }
}

void ExplorerDialog::openClick()
{
    const QString typed = ui->nameBox->text();
    if (typed.isEmpty()) {
        const QModelIndex current = shownView()->currentIndex();
        if (current.isValid() && shownView()->selectionModel()->isSelected(current))
            actOnRow(current);
        return;
    }
    if (!m_rowName.isEmpty() && typed == m_rowText) {
        choose(joined(m_folder, pathTextOf(m_rowName)));
        return;
    }
    // One name in quotes is the name between them, as in Explorer's dialog,
    // unless the folder holds an entry named with the quotes and all; any
    // other text is taken as it stands (rules/NameBoxText.h).
    if (nameBoxReading(typed) == NameBoxReading::LiterallyIfItNamesAnEntry &&
        !m_model->rowOf(pathBytesOf(typed))) {
        const QString inQuotes = typed.mid(1, typed.size() - 2);
        if (!m_model->isLoading())
            return actOnTyped(readTypedName(inQuotes, m_folder, m_home));
        // Not listed yet: the folder is asked.
        const QString literal = joined(m_folder, typed);
        return ask(literal, [this, typed, inQuotes](const std::optional<PathAnswer>& answer) {
            const bool named = answer && (answer->exists || answer->isSymLink);
            actOnTyped(readTypedName(named ? typed : inQuotes, m_folder, m_home));
        });
    }
    actOnTyped(readTypedName(typed, m_folder, m_home));
}

void ExplorerDialog::ask(const QString& path, Answered answered)
{
    m_answered = std::move(answered);
    m_query->ask({path});
}

void ExplorerDialog::actOnTyped(const TypedName& typed)
{
    switch (typed.kind) {
    case TypedName::Kind::Nothing:
        return;
    case TypedName::Kind::Folder:
        // Entered once it is known to be one; a folder that does not
        // answer is entered too, and says so there.
        ask(typed.path, [this, path = typed.path](const std::optional<PathAnswer>& answer) {
            if (answer && !answer->isFolder) {
                showState(answer->exists
                              ? QStringLiteral("«%1» non è una cartella.").arg(path)
                              : QStringLiteral("La cartella «%1» non esiste.").arg(path));
                return;
            }
            ui->nameBox->clear();
            goTo(path);
        });
        return;
    case TypedName::Kind::Filter:
        if (typed.path != m_folder)
            goTo(typed.path);
        setFilter(typed.pattern);
        return;
    case TypedName::Kind::Path:
        break;
    }
    // A name of the folder shown is known already; anything else is asked
    // about on a helper thread, and the answer decides.
    const qsizetype slash = typed.path.lastIndexOf(QLatin1Char('/'));
    const QString parent = slash <= 0 ? QStringLiteral("/") : typed.path.left(slash);
    if (parent == m_folder) {
        if (const auto row = m_model->rowOf(pathBytesOf(QStringView(typed.path).mid(slash + 1)))) {
            const FolderEntry& entry = m_model->entry(*row);
            if (entry.isFolderLike()) {
                ui->nameBox->clear();
                goTo(typed.path);
            } else {
                choose(typed.path);
            }
            return;
        }
        if (!m_model->isLoading()) {
            choose(typed.path); // the whole folder is listed: no such entry
            return;
        }
    }
    ask(typed.path, [this, path = typed.path](const std::optional<PathAnswer>& answer) {
        if (answer && answer->isFolder) {
            ui->nameBox->clear();
            goTo(path);
            return;
        }
        // A file, a name of no file, or a path that did not answer: an Open
        // dialog for any file takes it as it reads.
        choose(path);
    });
}

void ExplorerDialog::pathAnswered(const QStringList& paths,
                                  const std::vector<std::optional<PathAnswer>>& answers)
{
    if (paths.size() != 1 || answers.size() != 1 || !m_answered)
        return;
    std::exchange(m_answered, nullptr)(answers.front());
}

void ExplorerDialog::choose(const QString& path)
{
    if (m_confirm && !m_confirm(path))
        return;
    m_chosen = path;
    accept();
}

void ExplorerDialog::setFilter(const QString& pattern)
{
    if (pattern == m_pattern)
        return;
    m_pattern = pattern;
    // Only a filter goes through the proxy, which follows the folder model
    // only while it filters: it keeps a table of the rows, and updates all
    // of it for each run of rows merged in (a large folder's reading
    // stalled the window for seconds).
    const bool filtering = !pattern.isEmpty();
    QAbstractItemModel* shown = filtering ? static_cast<QAbstractItemModel*>(m_filter)
                                          : static_cast<QAbstractItemModel*>(m_model);
    if (filtering && !m_filter->sourceModel())
        m_filter->setSourceModel(m_model);
    m_filter->setPattern(pattern);
    if (ui->detailsView->model() != shown) {
        QItemSelectionModel* old = ui->detailsView->selectionModel();
        ui->detailsView->setModel(shown);
        ui->listView->setModel(shown);
        // The views share the details view's selection; the one they had
        // is left to whoever set the model, as Qt's views leave it.
        QItemSelectionModel* listOwn = ui->listView->selectionModel();
        ui->listView->setSelectionModel(ui->detailsView->selectionModel());
        delete listOwn;
        delete old;
        connect(ui->detailsView->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &ExplorerDialog::rowChanged);
    }
    if (!filtering)
        m_filter->setSourceModel(nullptr);
}

void ExplorerDialog::nameEdited(const QString& text)
{
    m_rowName.clear();
    // Typing again drops what an Enter still waits to do with the text it
    // confirmed (a path on a slow share is answered up to 400 ms later):
    // it would otherwise empty the name box under the user's new typing,
    // or choose a name the user has since changed.
    m_query->cancel();
    m_answered = nullptr;
    if (text.isEmpty() || text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('*')) ||
        text.contains(QLatin1Char('?'))) {
        m_completer->popup()->hide();
        return;
    }
    const QStringList names = m_model->namesStartingWith(text, mostCompletions);
    if (names.isEmpty() || (names.size() == 1 && names.front() == text)) {
        m_completer->popup()->hide();
        return;
    }
    m_completions->setStringList(names);
    m_completer->setCompletionPrefix(text);
    m_completer->complete();
}

bool ExplorerDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress ||
        (watched != ui->detailsView && watched != ui->listView))
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    auto* view = static_cast<QAbstractItemView*>(watched);
    switch (key->key()) {
    case Qt::Key_Backspace:
        goUp();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The view would pass Enter on to the dialog's Open button too.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (view->currentIndex().isValid())
                actOnRow(view->currentIndex());
            else
                openClick();
            return true;
        }
        break;
    default:
        if (key->text() == QLatin1String("/") || key->text() == QLatin1String("~")) {
            ui->nameBox->setFocus();
            ui->nameBox->setText(key->text());
            nameEdited(key->text());
            return true;
        }
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void ExplorerDialog::done(int result)
{
    m_completer->popup()->hide();
    m_query->cancel();
    m_answered = nullptr;
    QDialog::done(result);
}
