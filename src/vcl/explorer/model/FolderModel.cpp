#include "FolderModel.h"

#include "FolderTexts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QSet>
#include <algorithm>

namespace {

// Beyond this many runs gone at once, the model is reset rather than told
// run by run, each of which moves every row after it.
constexpr std::size_t mostRemovedRuns = 64;

} // namespace

FolderModel::FolderModel(const QLocale& locale, QObject* parent)
    : QAbstractTableModel(parent), m_locale(locale), m_listing(locale)
{
    m_publishLater.setSingleShot(true);
    connect(&m_publishLater, &QTimer::timeout, this, [this] { publish(true); });
    // A timer of no interval, not a queued call: Qt runs it once the window
    // system's events waiting have been handled. A queued call runs at every
    // turn of the event loop beside them, and a key takes several turns to
    // be answered (read, handled, repainted): a slice each.
    m_mergeLater.setSingleShot(true);
    m_mergeLater.setInterval(0);
    connect(&m_mergeLater, &QTimer::timeout, this, &FolderModel::mergeWaiting);
}

FolderModel::~FolderModel() = default;

void FolderModel::setFolder(const QString& folder)
{
    setFolder(QFile::encodeName(folder));
}

void FolderModel::setFolder(const QByteArray& folder, Start start)
{
    if (m_reader) {
        // It may be telling us of its read right now: it goes once it is done.
        m_reader->disconnect(this);
        m_reader.release()->deleteLater();
    }
    beginResetModel();
    m_listing.clear();
    m_waiting.clear();
    m_mergeLater.stop();
    m_publishLater.stop();
    m_published.invalidate();
    m_finishing = false;
    m_folder = folder;
    endResetModel();
    m_loading = true;
    if (start == Start::Now)
        startReading();
}

void FolderModel::startReading()
{
    if (m_reader || !m_loading)
        return;
    m_reader = std::make_unique<FolderReader>();
    connect(m_reader.get(), &FolderReader::batchesReady, this, &FolderModel::takeBatches);
    connect(m_reader.get(), &FolderReader::finished, this, [this] {
        m_finishing = true;
        if (m_waiting.empty())
            finish();
    });
    connect(m_reader.get(), &FolderReader::failed, this, [this](const QString& reason) {
        m_loading = false;
        emit failed(reason);
    });
    connect(m_reader.get(), &FolderReader::notAnswering, this, &FolderModel::notAnswering);
    m_reader->read(m_folder, m_locale, m_listing.sort());
}

// Batches that piled up while the thread was busy are merged a slice at a
// time: at a million rows one batch takes milliseconds, and all of them at
// once kept the window from answering for seconds.
void FolderModel::takeBatches()
{
    const bool idle = m_waiting.empty();
    for (FolderBatch& batch : m_reader->takeBatches())
        m_waiting.push_back(std::move(batch));
    if (idle)
        mergeWaiting();
}

void FolderModel::mergeWaiting()
{
    QElapsedTimer spent;
    spent.start();
    qint64 last = 0; // how long the batch before took, in nanoseconds; 0: none yet
    while (!m_waiting.empty()) {
        // A batch takes about as long as the one before (at a million rows,
        // longer than the slice): another is merged only if it fits.
        const qint64 before = spent.nsecsElapsed();
        if (last > 0 && before + last > std::chrono::nanoseconds(mergeSlice).count()) {
            publish(false);
            m_mergeLater.start();
            return;
        }
        FolderBatch batch = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_listing.stage(std::move(batch));
        last = spent.nsecsElapsed() - before;
    }
    if (m_finishing)
        finish();
    else
        publish(false);
}

void FolderModel::finish()
{
    publish(true);
    m_finishing = false;
    m_loading = false;
    emit loaded();
}

// Each time rows are shown, the list view lays all of them out again: a few
// milliseconds a hundred thousand rows. The rows merged are shown at once
// while the folder is small, and ever less often as it grows, so that laying
// it out keeps to a small share of the window's time.
void FolderModel::publish(bool force)
{
    if (!m_listing.hasStaged())
        return;
    const int shown = m_listing.rowCount();
    const auto every = std::chrono::milliseconds(std::clamp(shown / 2000, 50, 1000));
    if (!force && shown > 0 && m_published.isValid() &&
        std::chrono::milliseconds(m_published.elapsed()) < every) {
        if (!m_publishLater.isActive())
            m_publishLater.start(every - std::chrono::milliseconds(m_published.elapsed()));
        return;
    }
    m_publishLater.stop();
    m_published.start();
    const qint64 staged = m_listing.stagedRows();
    if (shown == 0 || (staged <= mostAnnouncedRows && staged * shown <= mostAnnouncedShifts)) {
        announceInserted(m_listing.publish());
        return;
    }
    // A new layout: the rows the views hold on to (the current one, the
    // selected) are found again in it.
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<quint32> ids;
    ids.reserve(std::size_t(before.size()));
    for (const QModelIndex& index : before)
        ids.push_back(m_listing.idOf(index.row()));
    m_listing.publish();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const auto row = m_listing.rowOfId(ids[std::size_t(i)]);
        after << (row ? index(*row, before[i].column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

// The listing has all the runs' rows already; they are announced in
// ascending order, and meanwhile the rows the model shows are those of the
// listing but the runs not announced yet (listingRow()). Announced in that
// order, each run starts at its final row.
void FolderModel::announceInserted(const std::vector<RowRun>& runs)
{
    if (runs.empty())
        return;
    m_pending.clear();
    m_pending.reserve(runs.size());
    int before = 0;
    for (const RowRun& run : runs) {
        m_pending.push_back({run.first - before, before, run.count});
        before += run.count;
    }
    m_nextPending = 0;
    m_announced = 0;
    m_pendingRows = before;
    for (const RowRun& run : runs) {
        beginInsertRows({}, run.first, run.first + run.count - 1);
        ++m_nextPending;
        m_announced += run.count;
        m_pendingRows -= run.count;
        endInsertRows();
    }
    m_pending.clear();
    m_nextPending = 0;
}

int FolderModel::listingRow(int row) const
{
    if (m_nextPending >= m_pending.size())
        return row;
    // The last run not announced yet that starts at or before the row.
    const auto begin = m_pending.begin() + qsizetype(m_nextPending);
    const auto after =
        std::upper_bound(begin, m_pending.end(), row - m_announced,
                         [](int shown, const Pending& pending) { return shown < pending.shownAt; });
    if (after == begin)
        return row;
    const Pending& run = *(after - 1);
    return row + run.before - m_announced + run.count;
}

void FolderModel::setShowHidden(bool show)
{
    publish(true); // what is merged first, as it came
    if (show == m_listing.showsHidden())
        return;
    if (show) {
        announceInserted(m_listing.setShowHidden(true));
        return;
    }
    beginResetModel();
    m_listing.setShowHidden(false);
    endResetModel();
}

void FolderModel::removeEntries(const QList<QByteArray>& names)
{
    publish(true); // what is merged first, as it came
    const std::vector<RowRun> runs = m_listing.rowsNamed(names);
    if (runs.size() > mostRemovedRuns) {
        beginResetModel();
        m_listing.remove(names);
        endResetModel();
        return;
    }
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        beginRemoveRows({}, run->first, run->first + run->count - 1);
        m_listing.removeRows(run->first, run->count);
        endRemoveRows();
    }
    m_listing.remove(names); // those held but not shown
}

void FolderModel::updateEntry(const FolderEntry& entry)
{
    publish(true); // what is merged first, as it came
    if (const auto row = m_listing.rowOf(entry.name)) {
        const int to = m_listing.rowAfterChange(*row, entry);
        if (to == *row) {
            m_listing.change(entry);
            emit dataChanged(index(to, 0), index(to, folderColumnCount - 1));
            return;
        }
        beginMoveRows({}, *row, *row, {}, to > *row ? to + 1 : to);
        m_listing.change(entry);
        endMoveRows();
        emit dataChanged(index(to, 0), index(to, folderColumnCount - 1));
        return;
    }
    if (m_listing.holds(entry.name)) {
        m_listing.change(entry); // hidden, not shown
        return;
    }
    announceInserted(m_listing.merge(m_listing.batch({entry})));
}

void FolderModel::setHeaders(const QStringList& headers)
{
    m_headers = headers;
    emit headerDataChanged(Qt::Horizontal, 0, folderColumnCount - 1);
}

QStringList FolderModel::namesStartingWith(QStringView prefix, int most) const
{
    QStringList names;
    if (prefix.isEmpty())
        return names;
    // Most names are ASCII: their first byte tells most of them out without
    // making a text of every name in a large folder.
    const QChar first = prefix.front();
    const bool asciiFirst = first.unicode() < 0x80;
    const char lower = char(first.toLower().unicode());
    const char upper = char(first.toUpper().unicode());
    for (int row = 0; row < rowCount() && names.size() < most; ++row) {
        const FolderEntry& shown = entry(row);
        if (shown.name.isEmpty())
            continue;
        if (asciiFirst && shown.name.front() != lower && shown.name.front() != upper)
            continue;
        QString name = shown.displayName();
        if (name.startsWith(prefix, Qt::CaseInsensitive))
            names.append(std::move(name));
    }
    return names;
}

QModelIndex FolderModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= m_listing.rowCount() - m_pendingRows || column < 0 ||
        column >= folderColumnCount)
        return {};
    return createIndex(row, column);
}

int FolderModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_listing.rowCount() - m_pendingRows;
}

int FolderModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : folderColumnCount;
}

Qt::ItemFlags FolderModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

QVariant FolderModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const FolderEntry& shown = entry(index.row());
    const auto column = FolderColumn(index.column());
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case FolderColumn::Name:
            return shown.displayName();
        case FolderColumn::Size:
            return sizeText(shown);
        case FolderColumn::Type:
            return typeText(shown);
        case FolderColumn::Modified:
            return dateText(shown, m_locale);
        }
        return {};
    case Qt::DecorationRole:
        if (column == FolderColumn::Name)
            return m_icons.icon(shown.kind);
        return {};
    case Qt::FontRole:
        // A name that is not UTF-8 is marked: its stray bytes show as \xHH.
        if (column == FolderColumn::Name && !shown.decodable) {
            QFont italic;
            italic.setItalic(true);
            return italic;
        }
        return {};
    case Qt::ToolTipRole:
        if (column == FolderColumn::Name && !shown.decodable)
            return QStringLiteral(
                "Il nome non è in UTF-8: i byte che non lo sono appaiono come \\xHH");
        return {};
    case Qt::TextAlignmentRole:
        if (column == FolderColumn::Size)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    case UndecodableRole:
        return !shown.decodable;
    case RawNameRole:
        return shown.name;
    case KindRole:
        return int(shown.kind);
    default:
        return {};
    }
}

QVariant FolderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    switch (FolderColumn(section)) {
    case FolderColumn::Name:
        return QStringLiteral("Nome");
    case FolderColumn::Size:
        return QStringLiteral("Dimensione");
    case FolderColumn::Type:
        return QStringLiteral("Tipo");
    case FolderColumn::Modified:
        return QStringLiteral("Ultima modifica");
    }
    return {};
}

void FolderModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= folderColumnCount)
        return;
    const FolderSort sort{FolderColumn(column), order};
    if (sort == m_listing.sort())
        return;
    publish(true);
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<QByteArray> names;
    names.reserve(before.size());
    for (const QModelIndex& index : before)
        names << m_listing.entry(index.row()).name;
    m_listing.setSort(sort);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const auto row = m_listing.rowOf(names[i]);
        after << (row ? index(*row, before[i].column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
