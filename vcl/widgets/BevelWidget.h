#pragma once

#include <QWidget>

// A flat decoration drawn with the button shadow and highlight colours, the way
// the classic Windows bevel control draws itself. It never takes the focus and
// lets mouse events fall through to whatever lies beneath it.
//
//   BevelWidget bevel(parent);
//   bevel.setShape(BevelWidget::Shape::Frame);
//   bevel.setStyle(BevelWidget::Style::Raised);
//
// Colours: QPalette::Dark is the button shadow (128,128,128 on the classic
// palette) and QPalette::Light the button highlight (white).
class BevelWidget : public QWidget
{
    Q_OBJECT
public:
    enum class Shape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine, Spacer };
    enum class Style { Lowered, Raised };

    explicit BevelWidget(QWidget *parent = nullptr);

    // Box (the default) is a raised or sunken rectangle; Frame two nested
    // rectangles that look like an engraved or embossed line; the lines are a
    // two-pixel edge along one side; Spacer draws nothing.
    void setShape(Shape shape);
    Shape shape() const { return m_shape; }

    // Lowered is the default.
    void setStyle(Style style);
    Style style() const { return m_style; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Shape m_shape = Shape::Box;
    Style m_style = Style::Lowered;
};
