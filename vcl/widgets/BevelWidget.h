#pragma once

#include <QWidget>

// A flat decoration drawn with the button shadow and highlight colours, the way
// the classic Windows bevel control draws itself. It never takes the focus and
// lets mouse events fall through to whatever lies beneath it.
//
//   BevelWidget bevel(parent);
//   bevel.SetShape(BevelShape::Frame);
//   bevel.SetStyle(BevelStyle::Raised);
//
// Colours: QPalette::Dark is the button shadow (128,128,128 on the classic
// palette) and QPalette::Light the button highlight (white).
enum class BevelShape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine, Spacer };
enum class BevelStyle { Lowered, Raised };

class BevelWidget : public QWidget {
    Q_OBJECT
public:
    explicit BevelWidget(QWidget* parent = nullptr);

    // Box (the default) is a raised or sunken rectangle; Frame two nested
    // rectangles that look like an engraved or embossed line; the lines are a
    // two-pixel edge along one side; Spacer draws nothing.
    void SetShape(BevelShape shape);
    BevelShape Shape() const { return shape_; }

    // Lowered is the default.
    void SetStyle(BevelStyle style);
    BevelStyle Style() const { return style_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BevelShape shape_ = BevelShape::Box;
    BevelStyle style_ = BevelStyle::Lowered;
};
