#pragma once

#include <QAbstractListModel>
#include <QCollator>
#include <QLocale>
#include <QString>

#include <vector>

// A list of strings for item views and combo boxes that can keep itself in
// ascending order, letter case ignored, compared as text (so "1", "10", "9";
// the empty text first). Equal entries keep the order in which they came: a new
// entry goes after the existing ones that compare equal to it. Stored texts are
// never altered (trailing blanks are kept).
//
// Adding is cheap even for very long lists: AddText() on a sorted model only
// queues the entry; queued entries are merged in (one sort of the queue and one
// stable merge) before anything reads the model: rowCount(), data(), Texts(),
// Flush(), or at the latest when control returns to the event loop. Views see
// the merge as rows appended at the end and then moved into place, so
// persistent indexes (a combo box's current item) follow their entries; into an
// empty model the rows are inserted already in order.
//
// Collation: the given locale; by default the system locale, or Spanish when
// the system gives the plain "C" locale, which has no case-insensitive order.
class SortedStringModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit SortedStringModel(QObject* parent = nullptr);

    void SetSorted(bool sorted);
    bool Sorted() const { return sorted_; }

    void SetLocale(const QLocale& locale);
    QLocale Locale() const { return collator_.locale(); }

    // Appends (unsorted) or places the text in order (sorted). Returns nothing:
    // where the entry lands is known only once it is merged in.
    void AddText(const QString& text);
    int Count() const { return rowCount(); }
    // Does not merge the queue, so it costs nothing.
    bool IsEmpty() const { return entries_.empty() && pending_.empty(); }
    QString Text(int row) const;
    QStringList Texts() const;
    void Clear();

    // Merges queued entries now.
    void Flush();

    // True when entry a sorts before entry b.
    bool LessThan(const QString& a, const QString& b) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Positional insert and remove, as QComboBox's insertItem/removeItem/clear use them.
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

private:
    struct Entry {
        QString text;
        QCollatorSortKey key;
    };

    Entry makeEntry(const QString& text) const;
    void flushPending() const;
    void scheduleFlush();
    void sortAll();

    QCollator collator_;
    bool sorted_ = false;
    bool flushScheduled_ = false;
    // Mutable: reading the model merges the queue.
    mutable std::vector<Entry> entries_;
    mutable std::vector<Entry> pending_;
    mutable bool flushing_ = false;
};
