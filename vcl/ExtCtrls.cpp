#include "ExtCtrls.h"

#include "widgets/BevelWidget.h"

TBevel::TBevel(TComponent* owner) : TControl(owner), bevel_(new BevelWidget)
{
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
    bevel_->setShape(BevelWidget::Shape(int(shape_)));
    bevel_->setStyle(style_ == TBevelStyle::bsRaised ? BevelWidget::Style::Raised : BevelWidget::Style::Lowered);
}

void TBevel::ReadProperty(const QString& name, const DfmValue& value, TReader& reader)
{
    if (SameText(name, "Shape")) {
        static const char* const shapes[] = {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer"};
        const QString shape = value.toString();
        for (int i = 0; i < 7; ++i)
            if (shape == QLatin1String(shapes[i])) {
                SetShape(TBevelShape(i));
                return;
            }
        throw EReadError(QStringLiteral("Invalid property value %1").arg(shape));
    }
    if (SameText(name, "Style")) {
        const QString style = value.toString();
        if (style == QLatin1String("bsRaised"))
            SetStyle(TBevelStyle::bsRaised);
        else if (style == QLatin1String("bsLowered"))
            SetStyle(TBevelStyle::bsLowered);
        else
            throw EReadError(QStringLiteral("Invalid property value %1").arg(style));
        return;
    }
    TControl::ReadProperty(name, value, reader);
}
