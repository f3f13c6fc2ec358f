/*
 * Implements the label, edit, combo box and list box controls on top of Qt widgets. Each
 * constructor creates its widget and hands it to the base class with SetWidget; after that,
 * setters pass values on to the widget, and many getters read them back from it. ReadProperty
 * feeds values of the form description into the same setters and leaves unknown names to the base
 * class. While a form is loading, change events are held back and labels put off their sizing
 * until Loaded.
 */
#include "StdCtrls.h"

#include "widgets/AccessKeyText.h"
#include "widgets/PrefixComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyledItemDelegate>

namespace {

bool isArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// One-line edits and drop-down lists are as high as their font makes them.
int boxHeightFor(const TFont& font)
{
    // A text height of 13 gives a box of 21.
    return TextHeightOf(font.ToQFont()) + 8;
}

}  // namespace

// ---- TLabel

TLabel::TLabel(TComponent* owner) : TControl(owner), label_(new QLabel)
{
    // Plain text keeps Qt from rendering a caption that contains tags as rich text.
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    SetWidget(label_);
}

void TLabel::SetCaption(const QString& caption)
{
    // The caption is kept with its marks, so Caption() returns what was set and not what is
    // displayed.
    caption_ = caption;
    // A label underlines no access key: it shows its caption without the marks.
    label_->setText(WithoutAccessMarks(caption));
    adjustSize();
}

void TLabel::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    adjustSize();
}

void TLabel::SetTransparent(bool transparent)
{
    transparent_ = transparent;
    label_->setAutoFillBackground(!transparent);
}

void TLabel::ApplyFont()
{
    // The base class goes first, because adjustSize measures with the font the label has by then.
    TControl::ApplyFont();
    adjustSize();
}

void TLabel::adjustSize()
{
    // Properties arrive one by one during loading, so measuring waits for Loaded, when caption and
    // font are both in place.
    if (!autoSize_ || IsLoading() || !label_)
        return;
    const QFontMetrics metrics(label_->font());
    // The caption is measured as a single line; the label's top left corner stays where it is.
    const QSize size = metrics.size(Qt::TextSingleLine, label_->text());
    SetBounds(Left(), Top(), size.width(), size.height());
}

void TLabel::Loaded()
{
    TControl::Loaded();
    adjustSize();
}

void TLabel::ReadProperty(const QString& name, const DfmValue& value, TReader& reader)
{
    if (SameText(name, "Caption"))
        SetCaption(value.toString());
    else if (SameText(name, "AutoSize"))
        SetAutoSize(value.toBool());
    else if (SameText(name, "Transparent"))
        SetTransparent(value.toBool());
    else
        TControl::ReadProperty(name, value, reader);
}

// ---- TEdit

TEdit::TEdit(TComponent* owner) : TWinControl(owner), edit_(new QLineEdit)
{
    SetColor(clWindow);
    SetWidget(edit_);
    // Qt sends textChanged for typing and for setText alike, so SetText from the program also
    // raises OnChange once loading is over.
    QObject::connect(edit_, &QLineEdit::textChanged, edit_, [this] {
        if (OnChange && !IsLoading())
            OnChange(this);
    });
}

QString TEdit::Text() const
{
    return edit_->text();
}

void TEdit::SetText(const QString& text)
{
    edit_->setText(text);
}

bool TEdit::ReadOnly() const
{
    return edit_->isReadOnly();
}

void TEdit::SetReadOnly(bool readOnly)
{
    edit_->setReadOnly(readOnly);
}

void TEdit::SetMaxLength(int maxLength)
{
    maxLength_ = maxLength;
    // Zero or less means no limit of the control's own, and Qt gets 32767; MaxLength() still
    // returns the value as given. Qt cuts text that is already longer than a new limit.
    edit_->setMaxLength(maxLength > 0 ? maxLength : 32767);
}

void TEdit::SelectAll()
{
    edit_->selectAll();
}

QString TEdit::SelText() const
{
    return edit_->selectedText();
}

bool TEdit::WantsKey(int key) const
{
    return isArrow(key);
}

void TEdit::FocusEntered(TFocusReason reason)
{
    // A click keeps the caret where it landed; focus gained in another way selects the whole text,
    // ready to be typed over.
    if (autoSelect_ && reason != TFocusReason::Mouse)
        edit_->selectAll();
}

void TEdit::ScaleBy(int numerator, int denominator)
{
    TWinControl::ScaleBy(numerator, denominator);
    // The height is set from the font and replaces the one the base class computed, so it must
    // come after that call, once the font has been scaled.
    SetHeight(boxHeightFor(*Font()));
}

void TEdit::ReadProperty(const QString& name, const DfmValue& value, TReader& reader)
{
    if (SameText(name, "Text"))
        SetText(value.toString());
    else if (SameText(name, "ReadOnly"))
        SetReadOnly(value.toBool());
    else if (SameText(name, "AutoSelect"))
        SetAutoSelect(value.toBool());
    else if (SameText(name, "MaxLength"))
        SetMaxLength(int(value.toInteger()));
    else if (SameText(name, "OnChange"))
        OnChange = reader.NotifyEvent(value.toString());
    else
        TWinControl::ReadProperty(name, value, reader);
}

// ---- TComboBox

class TComboBox::ItemList : public TStrings {
public:
    // No second copy of the items is kept. Count and texts are asked of the widget on each call,
    // so this list and the display cannot drift apart.
    explicit ItemList(TComboBox& owner) : owner_(owner) {}
    int Count() const override { return owner_.combo_->ItemCount(); }
    QString Strings(int index) const override
    {
        CheckIndex(index);
        return owner_.combo_->ItemText(index);
    }
    // Sorted lists place each item in order; adding never selects one.
    void Add(const QString& s) override { owner_.combo_->AddItemText(s); }
    void Clear() override { owner_.combo_->ClearItems(); }

private:
    TComboBox& owner_;
};

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner), combo_(new PrefixComboBox), items_(new ItemList(*this))
{
    SetColor(clWindow);
    // Gives the widget the field's initial value, so that both agree before a description sets
    // another.
    combo_->setMaxVisibleItems(dropDownCount_);
    SetWidget(combo_);
    SetStyle(TComboBoxStyle::csDropDown);
    // The open list's keys belong to the box as well (the form's key preview sees them).
    QAbstractItemView* view = combo_->view();
    AdoptWidget(view, false);
    // Qt shows the open list inside a container widget, which is adopted along with the view.
    if (QWidget* container = view->parentWidget())
        AdoptWidget(container, false);
    // Qt sends this for a change of index by the program as well as by the user. OnChange runs
    // before OnClick, and neither runs during loading.
    QObject::connect(combo_, &QComboBox::currentIndexChanged, combo_, [this] {
        if (IsLoading())
            return;
        if (OnChange)
            OnChange(this);
        if (OnClick)
            OnClick(this);
    });
}

TComboBox::~TComboBox() = default;

int TComboBox::ItemIndex() const
{
    return combo_->currentIndex();
}

void TComboBox::SetItemIndex(int index)
{
    // With 3 items, index 2 is selected, while 3 or -5 becomes -1, no selection.
    combo_->setCurrentIndex(index >= 0 && index < combo_->count() ? index : -1);
}

QString TComboBox::Text() const
{
    if (style_ == TComboBoxStyle::csDropDownList) {
        const int index = combo_->currentIndex();
        return index >= 0 ? combo_->ItemText(index) : QString();
    }
    return combo_->currentText();
}

void TComboBox::SetText(const QString& text)
{
    // A drop-down list has no text of its own, so the text can only pick an item; a search result
    // outside the list clears the selection. The other styles take the text as typed, whether or
    // not an item matches.
    if (style_ == TComboBoxStyle::csDropDownList)
        SetItemIndex(items_->IndexOf(text));
    else
        combo_->setEditText(text);
}

bool TComboBox::DroppedDown() const
{
    return combo_->PopupVisible();
}

void TComboBox::SetDroppedDown(bool dropped)
{
    if (dropped)
        combo_->showPopup();
    else
        combo_->hidePopup();
}

void TComboBox::SetStyle(TComboBoxStyle style)
{
    style_ = style;
    // The selection is noted before the edit field appears or goes, and is put back at the end.
    const int selected = combo_->currentIndex();
    combo_->setEditable(style == TComboBoxStyle::csDropDown || style == TComboBoxStyle::csSimple);
    // The edit field exists only while the box is editable, and Qt makes a new one each time it
    // becomes so; hence the adoption here and not once in the constructor.
    if (QLineEdit* edit = combo_->lineEdit())
        AdoptWidget(edit);
    combo_->setCurrentIndex(selected);
}

void TComboBox::SetSorted(bool sorted)
{
    sorted_ = sorted;
    combo_->SetSorted(sorted);
}

void TComboBox::SetItemHeight(int height)
{
    itemHeight_ = height;
    combo_->SetItemHeight(height);
}

void TComboBox::SetDropDownCount(int count)
{
    dropDownCount_ = count;
    combo_->setMaxVisibleItems(count);
}

bool TComboBox::WantsKey(int key) const
{
    if (isArrow(key))
        return true;
    // These keys belong to the box only while its list is open, where they accept or dismiss it.
    // With the list closed they are not claimed.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
        return DroppedDown();
    return false;
}

void TComboBox::FocusLeaving()
{
    // An open list must not stay behind when the focus moves on.
    if (DroppedDown())
        combo_->hidePopup();
}

void TComboBox::ScaleBy(int numerator, int denominator)
{
    TWinControl::ScaleBy(numerator, denominator);
    // From 96 to 120 pixels per inch, an item height of 13 becomes 13 * 120 / 96 = 16.
    SetItemHeight(MulDiv(itemHeight_, numerator, denominator));
    SetHeight(boxHeightFor(*Font()));
}

void TComboBox::ReadProperty(const QString& name, const DfmValue& value, TReader& reader)
{
    if (SameText(name, "Style")) {
        // The owner-drawn styles are not offered.
        SetStyle(value.toEnum<TComboBoxStyle>({"csDropDown", "csSimple", "csDropDownList"}));
    } else if (SameText(name, "Items.Strings")) {
        items_->AddStrings(value.toStrings());
    } else if (SameText(name, "Sorted")) {
        SetSorted(value.toBool());
    } else if (SameText(name, "ItemHeight")) {
        SetItemHeight(int(value.toInteger()));
    } else if (SameText(name, "DropDownCount")) {
        SetDropDownCount(int(value.toInteger()));
    } else if (SameText(name, "ItemIndex")) {
        // The index is checked against the items present now, so in the description it has to come
        // after the items; before them it would select nothing.
        SetItemIndex(int(value.toInteger()));
    } else if (SameText(name, "Text")) {
        // The meaning depends on the style already read: a drop-down list looks the text up among
        // its items, an editable box just shows it.
        SetText(value.toString());
    } else if (SameText(name, "OnChange")) {
        OnChange = reader.NotifyEvent(value.toString());
    } else {
        TWinControl::ReadProperty(name, value, reader);
    }
}

// ---- TListBox

class TListBox::RowHeight : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Public so that the list box can change it; the view does not notice by itself and has to lay
    // out its items again.
    int height = 13;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The width stays as Qt measured it; only the height is fixed.
        size.setHeight(height);
        return size;
    }
};

class TListBox::ItemList : public TStrings {
public:
    explicit ItemList(QListWidget* list) : list_(list) {}
    int Count() const override { return list_->count(); }
    QString Strings(int index) const override
    {
        CheckIndex(index);
        return list_->item(index)->text();
    }
    void Add(const QString& s) override { list_->addItem(s); }
    void Clear() override { list_->clear(); }

private:
    QListWidget* list_;
};

// The delegate and the item list are both built from list_, so list_ must stay declared before
// them. The delegate is also a Qt child of the list widget, which deletes it.
TListBox::TListBox(TComponent* owner)
    : TWinControl(owner), list_(new QListWidget), rowHeight_(new RowHeight(list_)), items_(new ItemList(list_))
{
    SetColor(clWindow);
    list_->setItemDelegate(rowHeight_);
    // Lets Qt measure one row and use the result for all, which fits a delegate that gives every
    // row the same height.
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetWidget(list_);
    // In a Qt scroll area the mouse events arrive at the viewport and not at the list widget
    // itself, so it is adopted too.
    AdoptWidget(list_->viewport());
    SetItemHeight(itemHeight_);
}

TListBox::~TListBox() = default;

int TListBox::ItemIndex() const
{
    // Qt tracks the current row and the selection separately: a row can be current without being
    // selected, and that counts as no selection here.
    return list_->currentItem() && list_->currentItem()->isSelected() ? list_->currentRow() : -1;
}

void TListBox::SetItemIndex(int index)
{
    // An index outside the list clears both the selection and the current row.
    if (index < 0 || index >= list_->count()) {
        list_->clearSelection();
        list_->setCurrentRow(-1);
        return;
    }
    list_->setCurrentRow(index);
}

void TListBox::SetItemHeight(int height)
{
    itemHeight_ = height;
    rowHeight_->height = height;
    // Rows already laid out keep their old height until the layout is redone.
    list_->doItemsLayout();
}

bool TListBox::WantsKey(int key) const
{
    return isArrow(key);
}

void TListBox::ScaleBy(int numerator, int denominator)
{
    TWinControl::ScaleBy(numerator, denominator);
    // Only the row height is adjusted here; unlike the edit and the combo box, the list keeps the
    // overall height the base class gave it.
    SetItemHeight(MulDiv(itemHeight_, numerator, denominator));
}

void TListBox::ReadProperty(const QString& name, const DfmValue& value, TReader& reader)
{
    if (SameText(name, "Items.Strings"))
        items_->AddStrings(value.toStrings());
    else if (SameText(name, "ItemHeight"))
        SetItemHeight(int(value.toInteger()));
    else if (SameText(name, "ItemIndex"))
        SetItemIndex(int(value.toInteger()));
    else
        TWinControl::ReadProperty(name, value, reader);
}
