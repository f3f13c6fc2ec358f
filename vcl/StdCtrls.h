/*
 * Declares controls that each wrap one Qt widget behind properties, events and virtual hooks
 * shared with their base classes. A control starts with the defaults given at its fields, takes
 * values through ReadProperty while its form loads, and is later resized through ScaleBy. Combo
 * and list boxes expose their rows as a TStrings that works directly on the widget. The raw widget
 * pointers are also handed to the base class, which the controls rely on to manage them.
 */
#pragma once
// Labels, edit boxes, drop-down lists and list boxes.
#include "Controls.h"

#include <memory>

class QLabel;
class QLineEdit;
class PrefixComboBox;
class QListWidget;

// Unlike the other controls here it derives from TControl and not from TWinControl, so it has none
// of the key and focus hooks they override.
class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);

    bool IsGraphic() const override { return true; }
    void ReadProperty(const QString& name, const DfmValue& value, TReader& reader) override;
    void Loaded() override;

protected:
    // Overridden because a new font changes the size an auto-sized label needs.
    void ApplyFont() override;

private:
    void adjustSize();
    QLabel* label_;
    // Holds the access marks, which the widget's own text lacks.
    QString caption_;
    // While this is on, a width or height set from outside lasts only until the caption or font
    // next changes.
    bool autoSize_ = true;
    bool transparent_ = false;
};

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* owner);

    QString Text() const;
    void SetText(const QString& text);
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool autoSelect) { autoSelect_ = autoSelect; }
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int maxLength);
    void SelectAll();
    QString SelText() const;

    // Raised after loading for each change of the text, whether typed or set by the program.
    TNotifyEvent OnChange;

    // Claims the arrow keys, which move the caret; Return and Escape are not claimed.
    bool WantsKey(int key) const override;
    bool TakesCharacters() const override { return true; }
    void FocusEntered(TFocusReason reason) override;
    void ScaleBy(int numerator, int denominator) override;
    void ReadProperty(const QString& name, const DfmValue& value, TReader& reader) override;

    QLineEdit* LineEdit() const { return edit_; }

private:
    QLineEdit* edit_;
    bool autoSelect_ = true;
    // The value as it was set; 0 means no limit, though the widget then has Qt's own limit.
    int maxLength_ = 0;
};

// The order matters: ReadProperty lists the names of the first three in this order. SetStyle makes
// the first two editable and the rest not.
enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent* owner);
    ~TComboBox() override;

    // The box owns the list; callers may change its contents but must not delete it or keep it
    // longer than the box.
    TStrings* Items() const { return items_.get(); }
    int ItemIndex() const;
    void SetItemIndex(int index);
    // For a drop-down list: the selected item's text, or empty.
    QString Text() const;
    void SetText(const QString& text);
    bool DroppedDown() const;
    void SetDroppedDown(bool dropped);
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle style);
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);
    int DropDownCount() const { return dropDownCount_; }
    void SetDropDownCount(int count);

    // Raised when the selected index changes, just before OnClick.
    TNotifyEvent OnChange;

    bool WantsKey(int key) const override;
    bool TakesCharacters() const override { return true; }
    // Lets code that knows only the base class ask whether the list is open.
    bool IsDroppedDown() const override { return DroppedDown(); }
    void FocusLeaving() override;
    void ScaleBy(int numerator, int denominator) override;
    void ReadProperty(const QString& name, const DfmValue& value, TReader& reader) override;

    PrefixComboBox* ComboWidget() const { return combo_; }

private:
    class ItemList;
    PrefixComboBox* combo_;
    std::unique_ptr<TStrings> items_;
    // Decides whether Text and SetText work on the edit field or on the selected item.
    TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
    bool sorted_ = false;
    // The unrounded original is not kept: each ScaleBy starts from the result of the one before.
    int itemHeight_ = 13;
    int dropDownCount_ = 8;
};

class TListBox : public TWinControl {
public:
    explicit TListBox(TComponent* owner);
    ~TListBox() override;

    TStrings* Items() const { return items_.get(); }
    // Gives -1 when no row is selected.
    int ItemIndex() const;
    void SetItemIndex(int index);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);

    bool WantsKey(int key) const override;
    bool TakesCharacters() const override { return true; }
    void ScaleBy(int numerator, int denominator) override;
    void ReadProperty(const QString& name, const DfmValue& value, TReader& reader) override;

    QListWidget* ListWidget() const { return list_; }

private:
    class ItemList;
    class RowHeight;
    QListWidget* list_;
    // Owned by the list widget as its Qt parent, so it must not be deleted here.
    RowHeight* rowHeight_;
    std::unique_ptr<TStrings> items_;
    // The constructor passes this on to the delegate, which keeps its own copy; change both
    // through SetItemHeight.
    int itemHeight_ = 13;
};
