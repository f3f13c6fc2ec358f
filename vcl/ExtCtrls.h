/*
 * Declares a decorative control that stores a shape and a style and leaves the drawing to a
 * widget.
 */
#pragma once
// The bevel: a frame drawn on the window.
#include "Controls.h"

class BevelWidget;

// The order matters: form descriptions are read by position, and the value is cast to the widget's
// own enumeration.
enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum class TBevelStyle { bsLowered, bsRaised };

class TBevel : public TControl {
public:
    explicit TBevel(TComponent* owner);

    TBevelShape Shape() const { return shape_; }
    void SetShape(TBevelShape shape);
    TBevelStyle Style() const { return style_; }
    void SetStyle(TBevelStyle style);

    bool IsGraphic() const override { return true; }
    void ReadProperty(const QString& name, const DfmValue& value, TReader& reader) override;

private:
    void apply();
    // Created in the constructor and then passed to SetWidget.
    BevelWidget* bevel_;
    TBevelShape shape_ = TBevelShape::bsBox;
    TBevelStyle style_ = TBevelStyle::bsLowered;
};
