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
// Items live in a SortedStringModel; with setSorted(true) addItemText() places
// each text in ascending order, letter case ignored. Adding selects nothing:
// the current index stays -1 until the operator picks an item.
class PrefixComboBox : public QComboBox
{
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;   // milliseconds, monotonic
    static constexpr qint64 PrefixTimeoutMs = 500;

    explicit PrefixComboBox(QWidget *parent = nullptr);

    void setSorted(bool sorted);
    bool isSorted() const;

    void addItemText(const QString &text);
    void clearItems();
    int itemCount() const;
    QString itemText(int index) const;
    // currentIndex() and currentText() are QComboBox's (-1 and "" when none).

    // Height of the rows of the open list; 0 leaves it to the style.
    void setItemHeight(int height);
    int itemHeight() const { return m_itemHeight; }
    // setMaxVisibleItems() is QComboBox's; the default here is 8.

    // The clock that times the typed prefix; tests pass a fake one.
    void setClock(Clock clock);
    QString typedPrefix() const { return m_prefix; }

    bool isPopupVisible() const { return m_popupVisible; }
    void showPopup() override;
    void hidePopup() override;

    SortedStringModel *stringModel() const { return m_model; }

signals:
    void popupShown();
    void popupHidden();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Returns true when the key was a prefix key (character or Backspace).
    bool handlePrefixKey(QKeyEvent *event, bool inPopup);
    int findPrefix(const QString &prefix) const;
    void setPopupVisible(bool visible);

    SortedStringModel *m_model;
    Clock m_clock;
    QString m_prefix;
    qint64 m_lastKeyTime = 0;
    bool m_hasLastKey = false;
    int m_itemHeight = 0;
    bool m_popupVisible = false;
};
