#include "widgets/PrefixComboBox.h"

#include "widgets/SortedStringModel.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace {

// Gives every row of the open list the same height.
class RowHeightDelegate : public QStyledItemDelegate
{
public:
    RowHeightDelegate(int height, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_height(height)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(m_height);
        return size;
    }

private:
    int m_height;
};

// Styles such as Fusion open a combo box as a menu that shows every item and
// ignores maxVisibleItems; the classic list drops down below the box instead.
class ListPopupStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One for all boxes, owned by the application so it outlives them.
QStyle *listPopupStyle()
{
    static QPointer<ListPopupStyle> style;
    if (!style) {
        style = new ListPopupStyle;
        style->setParent(qApp);
    }
    return style;
}

bool isPopupToggle(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_F4)
        return mods == Qt::NoModifier;
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)
        return mods == Qt::AltModifier;
    return false;
}

} // namespace

PrefixComboBox::PrefixComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_model(new SortedStringModel(this))
{
    setStyle(listPopupStyle());
    setEditable(false);
    setModel(m_model);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(8);

    QElapsedTimer timer;
    timer.start();
    m_clock = [timer] { return timer.elapsed(); };

    // view() creates the popup container; watch it for keys and for showing.
    view()->installEventFilter(this);
    view()->window()->installEventFilter(this);
}

void PrefixComboBox::setSorted(bool sorted)
{
    m_model->setSorted(sorted);
}

bool PrefixComboBox::isSorted() const
{
    return m_model->isSorted();
}

void PrefixComboBox::addItemText(const QString &text)
{
    if (!m_model->isEmpty()) {
        m_model->addText(text);
        return;
    }
    // QComboBox makes the first item of an empty list current; adding must
    // select nothing, so undo that without telling anyone.
    const int before = currentIndex();
    const QSignalBlocker blocker(this);
    m_model->addText(text);
    m_model->flush();
    if (currentIndex() != before)
        setCurrentIndex(before);
}

void PrefixComboBox::clearItems()
{
    m_model->clear();
    m_prefix.clear();
}

int PrefixComboBox::itemCount() const
{
    return m_model->count();
}

QString PrefixComboBox::itemText(int index) const
{
    if (index < 0 || index >= m_model->count())
        return QString();
    return m_model->text(index);
}

void PrefixComboBox::setItemHeight(int height)
{
    if (height == m_itemHeight)
        return;
    m_itemHeight = height;
    QAbstractItemDelegate *old = itemDelegate();
    if (height > 0)
        setItemDelegate(new RowHeightDelegate(height, this));
    if (dynamic_cast<RowHeightDelegate *>(old))
        old->deleteLater();
}

void PrefixComboBox::setClock(Clock clock)
{
    m_clock = std::move(clock);
    m_hasLastKey = false;
    m_prefix.clear();
}

void PrefixComboBox::showPopup()
{
    m_model->flush();
    QComboBox::showPopup();
}

void PrefixComboBox::hidePopup()
{
    QComboBox::hidePopup();
}

void PrefixComboBox::setPopupVisible(bool visible)
{
    if (visible == m_popupVisible)
        return;
    m_popupVisible = visible;
    if (visible)
        emit popupShown();
    else
        emit popupHidden();
}

int PrefixComboBox::findPrefix(const QString &prefix) const
{
    const int n = m_model->count();
    for (int row = 0; row < n; ++row) {
        if (m_model->text(row).startsWith(prefix, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

bool PrefixComboBox::handlePrefixKey(QKeyEvent *event, bool inPopup)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;

    const bool backspace = event->key() == Qt::Key_Backspace;
    const QString typed = event->text();
    if (!backspace && (typed.isEmpty() || !typed.at(0).isPrint()))
        return false;

    const qint64 now = m_clock();
    if (backspace) {
        m_prefix.chop(1);
    } else {
        if (!m_hasLastKey || now - m_lastKeyTime >= PrefixTimeoutMs)
            m_prefix.clear();
        m_prefix += typed;
    }
    m_lastKeyTime = now;
    m_hasLastKey = true;

    const int row = m_prefix.isEmpty() ? -1 : findPrefix(m_prefix);
    if (row < 0)
        return true;
    if (inPopup) {
        const QModelIndex index = m_model->index(row);
        view()->setCurrentIndex(index);
        view()->scrollTo(index);
    } else if (row != currentIndex()) {
        setCurrentIndex(row);
        emit activated(row);
        emit textActivated(itemText(row));
    }
    return true;
}

void PrefixComboBox::keyPressEvent(QKeyEvent *event)
{
    if (isPopupToggle(event)) {
        showPopup();
        event->accept();
        return;
    }
    if (handlePrefixKey(event, false)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool PrefixComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (isPopupToggle(key)) {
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
