#pragma once

#include <QComboBox>
#include <QString>

#include <functional>

class SortedStringModel;

// A drop-down list (not editable) that behaves like the classic Windows one.
//
// Typed-prefix selection: a character typed less than 500 ms after the
// previous key extends the prefix, a pause of 500 ms or more starts a new
// prefix, Backspace drops the prefix's last character (at any time). The first
// item that begins with the prefix, letters in either case, becomes the current
// item (while the list is open: the highlighted row). Without a match nothing
// changes. Space is a character like any other and does not open the list.
//
// Keys kept from QComboBox: Down/Up step the current item while closed. F4,
// Alt+Down and Alt+Up open the list and close it again.
//
// Items live in a SortedStringModel; with SetSorted(true) AddItemText() places
// each text in ascending order, letter case ignored. Adding selects nothing:
// the current index stays -1 until the operator picks an item.
class PrefixComboBox : public QComboBox {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;  // milliseconds, monotonic
    static constexpr qint64 PrefixTimeoutMs = 500;

    explicit PrefixComboBox(QWidget* parent = nullptr);

    void SetSorted(bool sorted);
    bool Sorted() const;

    void AddItemText(const QString& text);
    void ClearItems();
    int ItemCount() const;
    QString ItemText(int index) const;
    // currentIndex() and currentText() are QComboBox's (-1 and "" when none).

    // Height of the rows of the open list; 0 leaves it to the style.
    void SetItemHeight(int height);
    int ItemHeight() const { return itemHeight_; }
    // setMaxVisibleItems() is QComboBox's; the default here is 8.

    // The clock that times the typed prefix; tests pass a fake one.
    void SetClock(Clock clock);
    QString TypedPrefix() const { return prefix_; }

    bool PopupVisible() const { return popupVisible_; }
    void showPopup() override;
    void hidePopup() override;

    SortedStringModel* StringModel() const { return model_; }

signals:
    void PopupShown();
    void PopupHidden();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Returns true when the key was a prefix key (character or Backspace).
    bool handlePrefixKey(QKeyEvent* event, bool inPopup);
    int findPrefix(const QString& prefix) const;
    void setPopupVisible(bool visible);

    SortedStringModel* model_;
    Clock clock_;
    QString prefix_;
    qint64 lastKeyTime_ = 0;
    bool hasLastKey_ = false;
    int itemHeight_ = 0;
    bool popupVisible_ = false;
};
