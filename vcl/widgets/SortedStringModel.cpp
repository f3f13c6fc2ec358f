/*
 * Keeps texts together with their collation keys and, while sorting is on, queues additions so
 * that many of them cost one merge. Reading or editing rows flushes the queue first, and a queued
 * call flushes it from the event loop if nobody asks sooner. A flush appends the new rows and then
 * moves them into place as a layout change, so views and persistent indexes can follow. The keys
 * must come from the current collator, since sorting and merging compare nothing else.
 */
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

}  // namespace

SortedStringModel::SortedStringModel(QObject* parent) : QAbstractListModel(parent), collator_(defaultCollationLocale())
{
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare one by one: "Item 10" comes before "Item 9".
    collator_.setNumericMode(false);
    collator_.setIgnorePunctuation(false);
}

SortedStringModel::Entry SortedStringModel::makeEntry(const QString& text) const
{
    // The key is computed once here, so the many comparisons of a sort need not collate the text
    // again.
    return Entry{text, collator_.sortKey(text)};
}

bool SortedStringModel::LessThan(const QString& a, const QString& b) const
{
    return collator_.compare(a, b) < 0;
}

void SortedStringModel::SetLocale(const QLocale& locale)
{
    // The queue goes in first because its keys belong to the old locale; the loop below then
    // renews the keys of all entries together.
    flushPending();
    collator_.setLocale(locale);
    for (Entry& e : entries_)
        e.key = collator_.sortKey(e.text);
    if (sorted_)
        sortAll();
}

void SortedStringModel::SetSorted(bool sorted)
{
    if (sorted_ == sorted)
        return;
    // The queue was filled under the old setting and is merged while that still holds. Turning
    // sorting off leaves the rows in their present order.
    flushPending();
    sorted_ = sorted;
    if (sorted_)
        sortAll();
}

// Reorders everything in place (stable), moving persistent indexes along.
void SortedStringModel::sortAll()
{
    // Row numbers are sorted instead of entries, so the old places stay known. For C, A, B the
    // order is 1, 2, 0, and its inverse newRowOf is 2, 0, 1: C moves to row 2, A to 0 and B to 1.
    std::vector<int> order(entries_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return entries_[a].key.compare(entries_[b].key) < 0; });

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(order.size());
    std::vector<Entry> sorted;
    sorted.reserve(entries_.size());
    for (size_t i = 0; i < order.size(); ++i) {
        newRowOf[order[i]] = int(i);
        sorted.push_back(std::move(entries_[order[i]]));
    }
    entries_ = std::move(sorted);
    // The list is read after layoutAboutToBeChanged because listeners may create persistent
    // indexes in answer to that signal.
    const QModelIndexList persistent = persistentIndexList();
    for (const QModelIndex& from : persistent)
        changePersistentIndex(from, index(newRowOf[from.row()]));
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void SortedStringModel::AddText(const QString& text)
{
    if (!sorted_) {
        flushPending();
        const int row = int(entries_.size());
        beginInsertRows({}, row, row);
        entries_.push_back(makeEntry(text));
        endInsertRows();
        return;
    }
    // No signal is sent yet: views learn of the row when the queue is flushed.
    pending_.push_back(makeEntry(text));
    scheduleFlush();
}

void SortedStringModel::scheduleFlush()
{
    // One queued call serves all additions made before it runs. If a reader has flushed in the
    // meantime, it finds the queue empty and does nothing.
    if (flushScheduled_)
        return;
    flushScheduled_ = true;
    // A view must never paint a list with entries still queued.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is cleared first, so that an addition made by a listener during the flush
            // can schedule another.
            flushScheduled_ = false;
            flushPending();
        },
        Qt::QueuedConnection);
}

void SortedStringModel::Flush()
{
    flushPending();
}

// The queue is sorted (stable), appended as new rows, then merged into place
// with existing entries first among equals: O(n + m log m) for m queued entries.
void SortedStringModel::flushPending() const
{
    // The signals sent below make views call rowCount and data, which come back here; without the
    // flag they would begin a second insertion inside the first.
    if (pending_.empty() || flushing_)
        return;
    flushing_ = true;
    // Readers are const but may have to flush, while the notifying methods of the base class are
    // not const.
    auto* self = const_cast<SortedStringModel*>(this);

    std::vector<Entry> incoming = std::move(pending_);
    // The queue must be empty before the first signal, so that texts added by listeners form a new
    // queue and are not lost.
    pending_.clear();
    const auto less = [](const Entry& a, const Entry& b) { return a.key.compare(b.key) < 0; };
    std::stable_sort(incoming.begin(), incoming.end(), less);

    const int oldCount = int(entries_.size());
    const int added = int(incoming.size());
    if (oldCount == 0) {
        // Nothing to merge with (a list filled in one go): the sorted queue is the list.
        self->beginInsertRows({}, 0, added - 1);
        entries_ = std::move(incoming);
        self->endInsertRows();
        flushing_ = false;
        return;
    }
    // The old entries go in front of the queue in the queue's own storage, which a long
    // queue has room for: no second copy of the list while it is merged.
    self->beginInsertRows({}, oldCount, oldCount + added - 1);
    // The result has to match the announced rows: old entries keep their numbers from 0, and the
    // new ones follow from oldCount.
    incoming.insert(incoming.begin(), std::make_move_iterator(entries_.begin()),
                    std::make_move_iterator(entries_.end()));
    entries_ = std::move(incoming);
    self->endInsertRows();

    emit self->layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const int end = int(entries_.size());
    std::vector<int> newRowOf(static_cast<size_t>(end));
    // Two sorted runs are merged by number only. Old A, C with queued A, B stand as A, C, A, B and
    // get the rows 0, 3, 1, 2: the old A stays ahead of its equal.
    for (int i = 0, j = oldCount, row = 0; i < oldCount || j < end; ++row) {
        // Take the new entry only when it sorts strictly before the old one.
        const bool takeNew = i >= oldCount || (j < end && less(entries_[j], entries_[i]));
        newRowOf[takeNew ? j++ : i++] = row;
    }
    // Each entry to its row in place, one cycle of the permutation at a time.
    std::vector<bool> placed(static_cast<size_t>(end), false);
    for (int start = 0; start < end; ++start) {
        if (placed[start])
            continue;
        // In the example, C is lifted from row 1 and put in row 3, B from there goes to row 2, and
        // A from there to row 1, which closes the cycle. An entry already in place is swapped out
        // and straight back.
        Entry carried = std::move(entries_[start]);
        int from = start;
        do {
            const int to = newRowOf[from];
            std::swap(carried, entries_[to]);
            placed[to] = true;
            from = to;
        } while (from != start);
    }
    const QModelIndexList persistent = persistentIndexList();
    for (const QModelIndex& from : persistent)
        self->changePersistentIndex(from, index(newRowOf[from.row()]));
    emit self->layoutChanged({}, QAbstractItemModel::VerticalSortHint);

    // Lowered only after layoutChanged, whose listeners read the model again.
    flushing_ = false;
}

QString SortedStringModel::Text(int row) const
{
    flushPending();
    // at() throws std::out_of_range for a bad row; a negative one becomes a huge index and throws
    // too.
    return entries_.at(size_t(row)).text;
}

QStringList SortedStringModel::Texts() const
{
    flushPending();
    QStringList all;
    all.reserve(int(entries_.size()));
    for (const Entry& e : entries_)
        all.append(e.text);
    return all;
}

void SortedStringModel::Clear()
{
    // Queued texts are dropped without having been announced, so a list with no entries needs no
    // reset.
    pending_.clear();
    if (entries_.empty())
        return;
    beginResetModel();
    entries_.clear();
    endResetModel();
}

int SortedStringModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: an item has no rows beneath it.
    if (parent.isValid())
        return 0;
    flushPending();
    return int(entries_.size());
}

QVariant SortedStringModel::data(const QModelIndex& index, int role) const
{
    flushPending();
    if (!index.isValid() || index.row() >= int(entries_.size()))
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return entries_[size_t(index.row())].text;
    return {};
}

bool SortedStringModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    flushPending();
    if (!index.isValid() || index.row() >= int(entries_.size()))
        return false;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return false;
    // The whole entry is replaced so that the key fits the new text.
    entries_[size_t(index.row())] = makeEntry(value.toString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags SortedStringModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool SortedStringModel::insertRows(int row, int count, const QModelIndex& parent)
{
    // The flush comes first so that the row is checked against the full list; a row equal to its
    // size appends.
    flushPending();
    if (parent.isValid() || count <= 0 || row < 0 || row > int(entries_.size()))
        return false;
    beginInsertRows({}, row, row + count - 1);
    entries_.insert(entries_.begin() + row, size_t(count), makeEntry(QString()));
    endInsertRows();
    return true;
}

bool SortedStringModel::removeRows(int row, int count, const QModelIndex& parent)
{
    flushPending();
    // A range that runs past the end is refused, not shortened: with 3 rows, removing 2 from row 2
    // returns false.
    if (parent.isValid() || count <= 0 || row < 0 || row + count > int(entries_.size()))
        return false;
    beginRemoveRows({}, row, row + count - 1);
    entries_.erase(entries_.begin() + row, entries_.begin() + row + count);
    endRemoveRows();
    return true;
}
