/*
 * Keeps a bevel's shape and style and hands both to the drawing widget whenever either is set, by
 * code or from a form description.
 */
#include "ExtCtrls.h"

#include "widgets/BevelWidget.h"

TBevel::TBevel(TComponent* owner) : TControl(owner), bevel_(new BevelWidget)
{
    // Mouse events go to whatever lies beneath the bevel.
    bevel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetWidget(bevel_);
    SetBounds(0, 0, 50, 50);
    apply();
}

void TBevel::SetShape(TBevelShape shape)
{
    shape_ = shape;
    apply();
}

void TBevel::SetStyle(TBevelStyle style)
{
    style_ = style;
    apply();
}

void TBevel::apply()
{
    // Converted by number, so BevelShape must list its shapes in the order of TBevelShape.
    bevel_->SetShape(BevelShape(int(shape_)));
    bevel_->SetStyle(style_ == TBevelStyle::bsRaised ? BevelStyle::Raised : BevelStyle::Lowered);
}

void TBevel::ReadProperty(const QString& name, const DfmValue& value, TReader& reader)
{
    // The position becomes the enumeration value: bsTopLine is third and gives 2.
    if (SameText(name, "Shape"))
        SetShape(value.toEnum<TBevelShape>(
            {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer"}));
    else if (SameText(name, "Style"))
        SetStyle(value.toEnum<TBevelStyle>({"bsLowered", "bsRaised"}));
    else
        TControl::ReadProperty(name, value, reader);
}
