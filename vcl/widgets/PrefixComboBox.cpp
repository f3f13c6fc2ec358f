/*
 * Selects items by a typed prefix in a combo box that is not editable. Keys come in through
 * keyPressEvent while the list is closed and through the event filter on the list's view while it
 * is open; both paths share handlePrefixKey, one prefix and one clock. A match changes the current
 * item when closed but only moves the highlight when open. PopupShown and PopupHidden follow the
 * show and hide events of the popup's window rather than the calls to showPopup and hidePopup.
 */
#include "widgets/PrefixComboBox.h"

#include "widgets/SortedStringModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace {

// Gives every row of the open list the same height.
class RowHeightDelegate : public QStyledItemDelegate {
public:
    RowHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(height_);
        return size;
    }

private:
    int height_;
};

// Styles such as Fusion open a combo box as a menu that shows every item and
// ignores maxVisibleItems; the classic list drops down below the box instead.
class ListPopupStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Zero tells the combo box not to open as a menu.
        if (hint == QStyle::SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One for all boxes, owned by the application so it outlives them.
QStyle* listPopupStyle()
{
    // The QPointer becomes null when the application deletes the style, so a later application
    // object gets a new one instead of a dangling pointer.
    static QPointer<ListPopupStyle> style;
    if (!style) {
        style = new ListPopupStyle;
        style->setParent(qApp);
    }
    return style;
}

bool isPopupToggle(const QKeyEvent* event)
{
    // The keypad flag is ignored so that the arrows of the numeric pad work like the others.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_F4)
        return mods == Qt::NoModifier;
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)
        return mods == Qt::AltModifier;
    return false;
}

}  // namespace

PrefixComboBox::PrefixComboBox(QWidget* parent) : QComboBox(parent), model_(new SortedStringModel(this))
{
    setStyle(listPopupStyle());
    setEditable(false);
    setModel(model_);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(8);

    QElapsedTimer timer;
    timer.start();
    // The lambda keeps its own copy of the started timer, so the clock goes on after the
    // constructor returns.
    clock_ = [timer] { return timer.elapsed(); };

    // view() creates the popup container; watch it for keys and for showing.
    view()->installEventFilter(this);
    view()->window()->installEventFilter(this);
}

void PrefixComboBox::SetSorted(bool sorted)
{
    model_->SetSorted(sorted);
}

bool PrefixComboBox::Sorted() const
{
    return model_->Sorted();
}

void PrefixComboBox::AddItemText(const QString& text)
{
    if (!model_->IsEmpty()) {
        model_->AddText(text);
        return;
    }
    // QComboBox makes the first item of an empty list current; adding must
    // select nothing, so undo that without telling anyone.
    const int before = currentIndex();
    // Only the box's own signals are blocked; the model's still reach it. The Flush must happen
    // inside this block: a sorted model queues the text, and a later insertion would make the box
    // select the item after the index was restored.
    const QSignalBlocker blocker(this);
    model_->AddText(text);
    model_->Flush();
    if (currentIndex() != before)
        setCurrentIndex(before);
}

void PrefixComboBox::ClearItems()
{
    model_->Clear();
    prefix_.clear();
}

int PrefixComboBox::ItemCount() const
{
    return model_->Count();
}

QString PrefixComboBox::ItemText(int index) const
{
    // The model's Text throws for a row out of range, so such an index is answered here.
    if (index < 0 || index >= model_->Count())
        return QString();
    return model_->Text(index);
}

void PrefixComboBox::SetItemHeight(int height)
{
    if (height == itemHeight_)
        return;
    itemHeight_ = height;
    QAbstractItemDelegate* old = itemDelegate();
    if (height > 0)
        setItemDelegate(new RowHeightDelegate(height, this));
    if (dynamic_cast<RowHeightDelegate*>(old))
        old->deleteLater();
}

void PrefixComboBox::SetClock(Clock clock)
{
    clock_ = std::move(clock);
    // Times from two clocks cannot be compared, so the last key is forgotten and the next
    // character starts a new prefix.
    hasLastKey_ = false;
    prefix_.clear();
}

void PrefixComboBox::showPopup()
{
    // Queued texts must be rows before the popup is sized and shown.
    model_->Flush();
    QComboBox::showPopup();
}

void PrefixComboBox::hidePopup()
{
    QComboBox::hidePopup();
}

void PrefixComboBox::setPopupVisible(bool visible)
{
    // A repeated show or hide event emits no second signal.
    if (visible == popupVisible_)
        return;
    popupVisible_ = visible;
    if (visible)
        emit PopupShown();
    else
        emit PopupHidden();
}

int PrefixComboBox::findPrefix(const QString& prefix) const
{
    const int n = model_->Count();
    for (int row = 0; row < n; ++row) {
        if (model_->Text(row).startsWith(prefix, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

bool PrefixComboBox::handlePrefixKey(QKeyEvent* event, bool inPopup)
{
    // Key combinations are left to the base class; Shift is not among them, as it belongs to
    // typing capitals.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;

    const bool backspace = event->key() == Qt::Key_Backspace;
    const QString typed = event->text();
    // Arrows, Enter and Escape have no printable text and pass on. Backspace is let through by its
    // key code because its text is not printable either.
    if (!backspace && (typed.isEmpty() || !typed.at(0).isPrint()))
        return false;

    const qint64 now = clock_();
    if (backspace) {
        prefix_.chop(1);
    } else {
        // Characters at 0, 400 and 900 ms: the second extends the prefix, the third comes exactly
        // 500 ms after it and starts a new one. Backspace also renews the time, so a character
        // soon after it extends what is left.
        if (!hasLastKey_ || now - lastKeyTime_ >= PrefixTimeoutMs)
            prefix_.clear();
        prefix_ += typed;
    }
    lastKeyTime_ = now;
    hasLastKey_ = true;

    // Every text starts with an empty prefix, so searching for one would wrongly choose the first
    // row.
    const int row = prefix_.isEmpty() ? -1 : findPrefix(prefix_);
    // The key counts as handled even without a match, which keeps the base class's own keyboard
    // search from acting on it. The unmatched character stays in the prefix.
    if (row < 0)
        return true;
    if (inPopup) {
        const QModelIndex index = model_->index(row);
        view()->setCurrentIndex(index);
        view()->scrollTo(index);
    } else if (row != currentIndex()) {
        setCurrentIndex(row);
        // setCurrentIndex does not emit these two, and listeners expect them when the user picks
        // an item.
        emit activated(row);
        emit textActivated(ItemText(row));
    }
    return true;
}

void PrefixComboBox::keyPressEvent(QKeyEvent* event)
{
    if (isPopupToggle(event)) {
        showPopup();
        event->accept();
        return;
    }
    // This goes before the base class, which would otherwise open the list on Space.
    if (handlePrefixKey(event, false)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool PrefixComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isPopupToggle(key)) {
            // Returning true keeps the key from the view, which would also act on it.
            hidePopup();
            return true;
        }
        if (handlePrefixKey(key, true))
            return true;
    } else if (watched == view()->window()) {
        if (event->type() == QEvent::Show)
            setPopupVisible(true);
        else if (event->type() == QEvent::Hide)
            setPopupVisible(false);
    }
    return QComboBox::eventFilter(watched, event);
}
