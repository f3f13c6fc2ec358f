/*
 * Keeps each control's state in plain fields and mirrors it to a Qt widget when there is one. A
 * subclass hands its widget to SetWidget, and SetParent then places, stacks and shows it. Fonts
 * flow downwards: a change runs fontChanged, then ApplyFont, which asks the children to copy it if
 * they follow their parent. Each windowed parent holds its children in controls_ and the windowed
 * ones again in tabList_, whose order is the tab order. Stored tab places are only sorted out in
 * Loaded.
 */
#include "Controls.h"

#include "FormEventFilter.h"
#include "Forms.h"

#include <algorithm>
#include <cmath>

namespace {

// The dynamic property that links a widget back to its control; AdoptWidget writes it and
// ControlOfWidget reads it.
const char* const controlProperty = "vclControl";

}  // namespace

// Works in double, so the product cannot overflow int. Halves round away from zero: 19 * 120 / 96
// is 23.75 and gives 24, and 5 * 1 / 2 gives 3. The denominator must not be zero.
int MulDiv(int number, int numerator, int denominator)
{
    return int(std::lround(double(number) * numerator / denominator));
}

TControl* ControlOfWidget(const QObject* widget)
{
    if (!widget)
        return nullptr;
    // The cast is right only because AdoptWidget stored a TControl pointer, not one of a derived
    // type. A widget without the property yields nullptr.
    return static_cast<TControl*>(widget->property(controlProperty).value<void*>());
}

// ---- TControl

TControl::TControl(TComponent* owner) : TComponent(owner)
{
    font_.OnChange = [this] { fontChanged(); };
}

TControl::~TControl()
{
    if (parent_)
        parent_->removeControl(this);
    // The widget may already be gone, since Qt deletes child widgets along with their parent's.
    // The QPointer is null then, and the delete does nothing.
    delete widget_.data();
}

// Called from subclass constructors, so the virtual ApplyFont and ApplyColor reach only overrides
// of the class being constructed or its bases.
void TControl::SetWidget(QWidget* widget)
{
    widget_ = widget;
    AdoptWidget(widget);
    ApplyFont();
    ApplyColor();
}

void TControl::AdoptWidget(QWidget* widget, bool noFocus)
{
    widget->setProperty(controlProperty, QVariant::fromValue<void*>(this));
    // The form moves the focus itself; Qt's own tab and click focus stays out of it.
    if (noFocus)
        widget->setFocusPolicy(Qt::NoFocus);
    InstallFormEventFilter(widget);
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent == parent_)
        return;
    if (parent_)
        parent_->removeControl(this);
    parent_ = parent;
    if (!widget_)
        return;
    if (!parent_) {
        // A widget without a parent would be a window of its own, so it is hidden.
        widget_->hide();
        widget_->setParent(nullptr);
        return;
    }
    parent_->insertControl(this);
    widget_->setParent(parent_->Widget());
    if (IsGraphic()) {
        // Beneath every windowed control, above the graphic ones placed before.
        QWidget* lowestWindowed = nullptr;
        // Each windowed control is raised when it is inserted, so the first one in the list is the
        // lowest. With a bevel, an edit and then a label, the label goes under the edit but over
        // the bevel.
        for (TControl* sibling : parent_->controls_)
            if (sibling != this && !sibling->IsGraphic() && sibling->Widget()) {
                lowestWindowed = sibling->Widget();
                break;
            }
        if (lowestWindowed)
            widget_->stackUnder(lowestWindowed);
        else
            widget_->raise();
    } else {
        widget_->raise();
    }
    if (parentFont_)
        ParentFontChanged();
    // Qt's setParent moves the widget to (0, 0) and hides it, so bounds and visibility have to be
    // applied again.
    ApplyBounds();
    widget_->setVisible(visible_);
}

// The search starts at the control itself, so a form returns itself.
TForm* TControl::ParentForm() const
{
    const TControl* control = this;
    while (control) {
        if (auto* form = dynamic_cast<const TForm*>(control))
            return const_cast<TForm*>(form);
        control = control->parent_;
    }
    return nullptr;
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    left_ = left;
    top_ = top;
    width_ = qMax(0, width);
    height_ = qMax(0, height);
    ApplyBounds();
}

void TControl::ApplyBounds()
{
    if (widget_)
        widget_->setGeometry(left_, top_, width_, height_);
}

void TControl::SetVisible(bool visible)
{
    visible_ = visible;
    // Without a parent the value is only stored, because showing the widget would open it as a
    // separate window. SetParent applies it later.
    if (widget_ && parent_)
        widget_->setVisible(visible);
}

void TControl::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    if (widget_)
        widget_->setEnabled(enabled);
}

// Turning this on copies the parent's font at once; turning it off leaves the current font as it
// is.
void TControl::SetParentFont(bool parentFont)
{
    parentFont_ = parentFont;
    if (parentFont_)
        ParentFontChanged();
}

void TControl::ParentFontChanged()
{
    if (!parentFont_ || !parent_)
        return;
    // Assign can come back through OnChange into fontChanged, which would clear parentFont_ if
    // this flag were not set.
    followingParent_ = true;
    font_.Assign(*parent_->Font());
    followingParent_ = false;
}

void TControl::fontChanged()
{
    // A font set on the control itself stops it following its parent's.
    if (!followingParent_)
        parentFont_ = false;
    ApplyFont();
}

void TControl::ApplyFont()
{
    if (!widget_)
        return;
    widget_->setFont(font_.ToQFont());
    QPalette palette = widget_->palette();
    const QColor text = ColorToQColor(font_.Color());
    // Qt widgets draw text with different palette roles: labels use WindowText, edits Text and
    // buttons ButtonText. Setting all three covers each kind.
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    widget_->setPalette(palette);
}

void TControl::SetColor(TColor color)
{
    color_ = color;
    ApplyColor();
}

void TControl::SetHint(const QString& hint)
{
    hint_ = hint;
    if (widget_)
        widget_->setToolTip(showHint_ ? hint_ : QString());
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

// Scales the edges, not the size, so controls that touch still touch. With left 3 and width 5 at
// 3/2, the edges 3 and 8 become 5 and 12, giving width 7. Scaling the width alone would give 8 and
// overlap a neighbour that starts at 8 and moves to 12.
void TControl::ScaleBy(int numerator, int denominator)
{
    const int left = MulDiv(left_, numerator, denominator);
    const int top = MulDiv(top_, numerator, denominator);
    const int right = MulDiv(left_ + width_, numerator, denominator);
    const int bottom = MulDiv(top_ + height_, numerator, denominator);
    SetBounds(left, top, right - left, bottom - top);
    // A control following its parent takes its size from the parent's font. Setting one here would
    // count as a font of its own and end the following.
    if (!parentFont_)
        font_.SetSize(MulDiv(font_.Size(), numerator, denominator));
}

void TControl::SetParentComponent(TComponent* parent)
{
    auto* windowed = dynamic_cast<TWinControl*>(parent);
    if (!windowed)
        throw EReadError(QStringLiteral("Control %1 has no parent window").arg(Name()));
    SetParent(windowed);
}

void TControl::ReadProperty(const QString& name, const DfmValue& value, TReader& reader)
{
    if (SameText(name, "Left")) {
        SetLeft(int(value.toInteger()));
    } else if (SameText(name, "Top")) {
        SetTop(int(value.toInteger()));
    } else if (SameText(name, "Width")) {
        SetWidth(int(value.toInteger()));
    } else if (SameText(name, "Height")) {
        SetHeight(int(value.toInteger()));
    } else if (SameText(name, "Visible")) {
        SetVisible(value.toBool());
    } else if (SameText(name, "Enabled")) {
        SetEnabled(value.toBool());
    } else if (name.startsWith(QLatin1String("Font."), Qt::CaseInsensitive)) {
        // Cuts off the five characters of "Font.", so "Font.Color" arrives as "Color". A name the
        // font refuses goes on to the base class in full.
        if (!font_.ReadProperty(name.mid(5), value))
            TComponent::ReadProperty(name, value, reader);
    } else if (SameText(name, "ParentFont")) {
        SetParentFont(value.toBool());
    } else if (SameText(name, "Color")) {
        SetColor(ColorFromDfm(value));
    } else if (SameText(name, "Hint")) {
        SetHint(value.toString());
    } else if (SameText(name, "ShowHint")) {
        showHint_ = value.toBool();
        // The tool tip depends on both Hint and ShowHint, which may be read in either order, so it
        // is set again here.
        SetHint(hint_);
    } else if (SameText(name, "Tag")) {
        SetTag(int(value.toInteger()));
    } else if (SameText(name, "OnClick")) {
        OnClick = reader.NotifyEvent(value.toString());
    } else if (SameText(name, "OnDblClick")) {
        OnDblClick = reader.NotifyEvent(value.toString());
    } else {
        TComponent::ReadProperty(name, value, reader);
    }
}

// ---- TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// Runs before ~TControl deletes the widget. Clearing parent_ keeps a child that is destroyed later
// from calling removeControl on this object.
TWinControl::~TWinControl()
{
    // Children owned elsewhere lose their parent with it.
    for (TControl* child : controls_)
        child->parent_ = nullptr;
    controls_.clear();
    tabList_.clear();
}

void TWinControl::insertControl(TControl* control)
{
    controls_.push_back(control);
    if (auto* windowed = dynamic_cast<TWinControl*>(control))
        tabList_.push_back(windowed);
}

// Compares addresses and does not cast: ~TControl calls this when the control's windowed part is
// already destroyed and a dynamic_cast would fail.
void TWinControl::removeControl(TControl* control)
{
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), control), tabList_.end());
}

// The place in the parent's list, or -1 without a parent. During loading this is still the
// creation order.
int TWinControl::TabOrder() const
{
    if (!Parent())
        return -1;
    const auto& list = Parent()->tabList_;
    const auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

void TWinControl::SetTabOrder(int order)
{
    if (IsLoading() || !Parent()) {
        // Places are sorted out once the siblings are all read.
        storedTabOrder_ = order;
        return;
    }
    auto& list = Parent()->tabList_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Clamped after the control itself is taken out. Of three controls, two remain, so an order of
    // 9 becomes 2 and puts it last; a negative one puts it first.
    const int place = std::clamp(order, 0, int(list.size()));
    list.insert(list.begin() + place, this);
}

void TWinControl::fixupTabList()
{
    // A stored place wins; controls without one take the free places in creation order.
    const int count = int(tabList_.size());
    // With stored places 2, none and 2, the first control gets slot 2, and the other two go to
    // rest and fill slots 0 and 1. Every control lands in either placed or rest, so rest holds
    // exactly as many as there are free slots.
    std::vector<TWinControl*> placed(size_t(count), nullptr);
    std::vector<TWinControl*> rest;
    for (TWinControl* control : tabList_) {
        const int wanted = control->storedTabOrder_;
        if (wanted >= 0 && wanted < count && !placed[size_t(wanted)])
            placed[size_t(wanted)] = control;
        else
            rest.push_back(control);
    }
    size_t next = 0;
    for (auto& slot : placed)
        if (!slot)
            slot = rest[next++];
    tabList_ = placed;
}

void TWinControl::Loaded()
{
    TControl::Loaded();
    fixupTabList();
}

// Appends depth first without clearing the list, and leaves out this control itself.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const
{
    for (TWinControl* control : tabList_) {
        list.push_back(control);
        control->GetTabOrderList(list);
    }
}

bool TWinControl::CanFocus() const
{
    const TControl* control = this;
    // The walk ends at the form, whose own Visible and Enabled are not asked. Reaching the top
    // without finding a form means no focus.
    while (control && !dynamic_cast<const TForm*>(control)) {
        if (!control->Visible() || !control->Enabled())
            return false;
        control = control->Parent();
    }
    return control != nullptr;
}

bool TWinControl::Focused() const
{
    // Asks the form, not Qt, because the form keeps track of the active control.
    TForm* form = ParentForm();
    return form && form->ActiveControl() == this;
}

void TWinControl::SetFocus()
{
    TForm* form = ParentForm();
    if (!form)
        throw EInvalidOperation(QStringLiteral("Control '%1' has no parent window").arg(Name()));
    form->FocusControl(this, TFocusReason::Program);
}

bool TWinControl::WantsKey(int) const
{
    return false;
}

void TWinControl::FocusEntered(TFocusReason) {}

void TWinControl::FocusLeaving() {}

// In a client area 300 high, a bar 19 high is placed at top 281. The height is kept and the width
// follows the client area.
void TWinControl::AlignControls(int clientWidth, int clientHeight)
{
    for (TControl* control : controls_)
        if (control->Align() == TAlign::alBottom)
            control->SetBounds(0, clientHeight - control->Height(), clientWidth, control->Height());
}

// Passes the change on to the children. Those with a font of their own ignore it, and the others
// apply it and pass it on in turn.
void TWinControl::ApplyFont()
{
    TControl::ApplyFont();
    for (TControl* child : controls_)
        child->ParentFontChanged();
}

void TWinControl::ReadProperty(const QString& name, const DfmValue& value, TReader& reader)
{
    if (SameText(name, "TabOrder")) {
        SetTabOrder(int(value.toInteger()));
    } else if (SameText(name, "TabStop")) {
        SetTabStop(value.toBool());
    } else if (SameText(name, "OnEnter")) {
        OnEnter = reader.NotifyEvent(value.toString());
    } else if (SameText(name, "OnExit")) {
        OnExit = reader.NotifyEvent(value.toString());
    } else if (SameText(name, "OnKeyDown")) {
        OnKeyDown = reader.KeyEvent(value.toString());
    } else {
        TControl::ReadProperty(name, value, reader);
    }
}
