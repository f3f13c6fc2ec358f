#include "widgets/SortedStringModel.h"

#include <QMetaObject>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

QLocale defaultCollationLocale()
{
    const QLocale system;
    // The C locale collates by code point, upper case first; fall back to a real one.
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Spanish);
    return system;
}

} // namespace

SortedStringModel::SortedStringModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_collator(defaultCollationLocale())
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(false);
    m_collator.setIgnorePunctuation(false);
}

SortedStringModel::Entry SortedStringModel::makeEntry(const QString &text) const
{
    return Entry{text, m_collator.sortKey(text)};
}

bool SortedStringModel::lessThan(const QString &a, const QString &b) const
{
    return m_collator.compare(a, b) < 0;
}

void SortedStringModel::setLocale(const QLocale &locale)
{
    flushPending();
    m_collator.setLocale(locale);
    for (Entry &e : m_entries)
        e.key = m_collator.sortKey(e.text);
    if (m_sorted)
        sortAll();
}

void SortedStringModel::setSorted(bool sorted)
{
    if (m_sorted == sorted)
        return;
    flushPending();
    m_sorted = sorted;
    if (m_sorted)
        sortAll();
}

// Reorders everything in place (stable), moving persistent indexes along.
void SortedStringModel::sortAll()
{
    std::vector<int> order(m_entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return m_entries[a].key.compare(m_entries[b].key) < 0;
    });

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(order.size());
    std::vector<Entry> sorted;
    sorted.reserve(m_entries.size());
    for (size_t i = 0; i < order.size(); ++i) {
        newRowOf[order[i]] = int(i);
        sorted.push_back(std::move(m_entries[order[i]]));
    }
    m_entries = std::move(sorted);
    const QModelIndexList persistent = persistentIndexList();
    for (const QModelIndex &from : persistent)
        changePersistentIndex(from, index(newRowOf[from.row()]));
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void SortedStringModel::addText(const QString &text)
{
    if (!m_sorted) {
        flushPending();
        const int row = int(m_entries.size());
        beginInsertRows({}, row, row);
        m_entries.push_back(makeEntry(text));
        endInsertRows();
        return;
    }
    m_pending.push_back(makeEntry(text));
    scheduleFlush();
}

void SortedStringModel::scheduleFlush()
{
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    // A view must never paint a list with entries still queued.
    QMetaObject::invokeMethod(this, [this] {
        m_flushScheduled = false;
        flushPending();
    }, Qt::QueuedConnection);
}

void SortedStringModel::flush()
{
    flushPending();
}

// The queue is sorted (stable), appended as new rows, then merged into place
// with existing entries first among equals: O(n + m log m) for m queued entries.
void SortedStringModel::flushPending() const
{
    if (m_pending.empty() || m_flushing)
        return;
    m_flushing = true;
    auto *self = const_cast<SortedStringModel *>(this);

    std::vector<Entry> incoming = std::move(m_pending);
    m_pending.clear();
    const auto less = [](const Entry &a, const Entry &b) { return a.key.compare(b.key) < 0; };
    std::stable_sort(incoming.begin(), incoming.end(), less);

    const int oldCount = int(m_entries.size());
    const int added = int(incoming.size());
    if (oldCount == 0) {
        // Nothing to merge with (a list filled in one go): the sorted queue is the list.
        self->beginInsertRows({}, 0, added - 1);
        m_entries = std::move(incoming);
        self->endInsertRows();
        m_flushing = false;
        return;
    }
    // The old entries go in front of the queue in the queue's own storage, which a long
    // queue has room for: no second copy of the list while it is merged.
    self->beginInsertRows({}, oldCount, oldCount + added - 1);
    incoming.insert(incoming.begin(), std::make_move_iterator(m_entries.begin()),
                    std::make_move_iterator(m_entries.end()));
    m_entries = std::move(incoming);
    self->endInsertRows();

    emit self->layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const int end = int(m_entries.size());
    std::vector<int> newRowOf(static_cast<size_t>(end));
    for (int i = 0, j = oldCount, row = 0; i < oldCount || j < end; ++row) {
        // Take the new entry only when it sorts strictly before the old one.
        const bool takeNew = i >= oldCount || (j < end && less(m_entries[j], m_entries[i]));
        newRowOf[takeNew ? j++ : i++] = row;
    }
    // Each entry to its row in place, one cycle of the permutation at a time.
    std::vector<bool> placed(static_cast<size_t>(end), false);
    for (int start = 0; start < end; ++start) {
        if (placed[start])
            continue;
        Entry carried = std::move(m_entries[start]);
        int from = start;
        do {
            const int to = newRowOf[from];
            std::swap(carried, m_entries[to]);
            placed[to] = true;
            from = to;
        } while (from != start);
    }
    const QModelIndexList persistent = persistentIndexList();
    for (const QModelIndex &from : persistent)
        self->changePersistentIndex(from, index(newRowOf[from.row()]));
    emit self->layoutChanged({}, QAbstractItemModel::VerticalSortHint);

    m_flushing = false;
}

QString SortedStringModel::text(int row) const
{
    flushPending();
    return m_entries.at(size_t(row)).text;
}

QStringList SortedStringModel::texts() const
{
    flushPending();
    QStringList all;
    all.reserve(int(m_entries.size()));
    for (const Entry &e : m_entries)
        all.append(e.text);
    return all;
}

void SortedStringModel::clear()
{
    m_pending.clear();
    if (m_entries.empty())
        return;
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

int SortedStringModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    flushPending();
    return int(m_entries.size());
}

QVariant SortedStringModel::data(const QModelIndex &index, int role) const
{
    flushPending();
    if (!index.isValid() || index.row() >= int(m_entries.size()))
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_entries[size_t(index.row())].text;
    return {};
}

bool SortedStringModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    flushPending();
    if (!index.isValid() || index.row() >= int(m_entries.size()))
        return false;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return false;
    m_entries[size_t(index.row())] = makeEntry(value.toString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags SortedStringModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool SortedStringModel::insertRows(int row, int count, const QModelIndex &parent)
{
    flushPending();
    if (parent.isValid() || count <= 0 || row < 0 || row > int(m_entries.size()))
        return false;
    beginInsertRows({}, row, row + count - 1);
    m_entries.insert(m_entries.begin() + row, size_t(count), makeEntry(QString()));
    endInsertRows();
    return true;
}

bool SortedStringModel::removeRows(int row, int count, const QModelIndex &parent)
{
    flushPending();
    if (parent.isValid() || count <= 0 || row < 0 || row + count > int(m_entries.size()))
        return false;
    beginRemoveRows({}, row, row + count - 1);
    m_entries.erase(m_entries.begin() + row, m_entries.begin() + row + count);
    endRemoveRows();
    return true;
}
