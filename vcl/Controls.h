#pragma once
// Visual controls: position, size, visibility, font and colour over a Qt widget, and the
// windowed controls that take part in the form's focus and tab order.
#include "Classes.h"
#include "Graphics.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class TWinControl;
class TForm;

// number * numerator / denominator, rounded to nearest: how sizes and fonts scale.
int MulDiv(int number, int numerator, int denominator);

// How a control came to receive the focus; edits select their text unless clicked.
enum class TFocusReason { Program, Key, Mouse };

// The edge of its parent's client area that a control keeps itself along, at full width.
enum class TAlign { alNone, alBottom };

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    QWidget* Widget() const { return widget_; }
    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* parent);
    // The form this control stands on, or nullptr.
    TForm* ParentForm() const;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual void SetBounds(int left, int top, int width, int height);

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);

    TFont* Font() { return &font_; }
    const TFont* Font() const { return &font_; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool parentFont);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    QString Hint() const { return hint_; }
    void SetHint(const QString& hint);
    bool ShowHint() const { return showHint_; }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    // Runs OnClick.
    virtual void Click();
    void DblClick();

    // Drawn on the parent beneath the windowed controls (labels, bevels).
    virtual bool IsGraphic() const { return false; }
    // A status bar keeps to the bottom; the others stay where they are put.
    virtual TAlign Align() const { return TAlign::alNone; }

    // Scales position, size and a font of its own by numerator/denominator, rounded to nearest.
    virtual void ScaleBy(int numerator, int denominator);

    void ReadProperty(const QString& name, const DfmValue& value, TReader& reader) override;
    void SetParentComponent(TComponent* parent) override;

protected:
    // Subclasses create their widget in their constructor and hand it over here.
    void SetWidget(QWidget* widget);
    virtual void ApplyFont();
    virtual void ApplyColor() {}
    virtual void ApplyBounds();
    // A widget whose mouse and key events belong to this control (a list's viewport, a popup).
    // noFocus: keep Qt from giving it the focus by tab or click.
    void AdoptWidget(QWidget* widget, bool noFocus = true);
    void ParentFontChanged();
    friend class TWinControl;

private:
    void fontChanged();

    QPointer<QWidget> widget_;
    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    TFont font_;
    bool parentFont_ = true;
    bool followingParent_ = false;
    TColor color_ = clBtnFace;
    QString hint_;
    bool showHint_ = false;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    int ControlCount() const { return int(controls_.size()); }
    TControl* Controls(int index) const { return controls_.at(size_t(index)); }

    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop) { tabStop_ = tabStop; }

    // Visible and enabled, and so is every parent up to the form.
    bool CanFocus() const;
    bool Focused() const;
    void SetFocus();

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;

    // The windowed controls in tab order, nested ones after their parent.
    void GetTabOrderList(std::vector<TWinControl*>& list) const;

    // Keyboard and focus traits the form asks about.
    // Whether the control handles this key itself, so it is not a dialog key (Qt key code).
    virtual bool WantsKey(int key) const;
    // Whether typed characters are the control's own (else they can be access keys).
    virtual bool TakesCharacters() const { return false; }
    // Whether a mouse press on it moves the focus to it.
    virtual bool TakesFocusOnClick() const { return true; }
    // A drop-down list whose list is open.
    virtual bool IsDroppedDown() const { return false; }
    // Whether Enter clicks it while it has the focus (a button).
    virtual bool ClicksOnEnter() const { return false; }
    // Whether Escape clicks it (a button marked Cancel).
    virtual bool IsCancelButton() const { return false; }
    // The key that clicks it (the access key of a button's caption), or a null QChar.
    virtual QChar AccessKey() const { return QChar(); }
    // Called by the form when the focus arrives or leaves.
    virtual void FocusEntered(TFocusReason reason);
    virtual void FocusLeaving();

    void ReadProperty(const QString& name, const DfmValue& value, TReader& reader) override;
    void Loaded() override;

protected:
    void ApplyFont() override;
    // Puts the aligned children in place for a client area of this size.
    void AlignControls(int clientWidth, int clientHeight);

private:
    friend class TControl;
    void insertControl(TControl* control);
    void removeControl(TControl* control);
    void fixupTabList();

    std::vector<TControl*> controls_;
    std::vector<TWinControl*> tabList_;
    int storedTabOrder_ = -1;
    bool tabStop_ = true;
};

// Which control a widget belongs to (its own widget or one it adopted), or nullptr.
TControl* ControlOfWidget(const QObject* widget);
