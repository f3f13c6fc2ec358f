#include "widgets/BevelWidget.h"

#include <QPainter>

namespace {

// Pixel-exact lines: fillRect avoids any pen geometry or antialiasing.
void horizontal(QPainter& p, const QColor& c, int x1, int x2, int y)
{
    if (x2 >= x1)
        p.fillRect(x1, y, x2 - x1 + 1, 1, c);
}

void vertical(QPainter& p, const QColor& c, int x, int y1, int y2)
{
    if (y2 >= y1)
        p.fillRect(x, y1, 1, y2 - y1 + 1, c);
}

// The outline of the rectangle with corners (l,t) and (r,b), both inclusive:
// the left and top edges in topLeft, the right and bottom edges in bottomRight.
// The top-right corner goes to bottomRight and the bottom-left one to topLeft.
void bevelRect(QPainter& p, const QColor& topLeft, const QColor& bottomRight, int l, int t, int r, int b)
{
    vertical(p, topLeft, l, t, b);
    horizontal(p, topLeft, l, r - 1, t);
    vertical(p, bottomRight, r, t, b - 1);
    horizontal(p, bottomRight, l + 1, r, b);
}

}  // namespace

BevelWidget::BevelWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void BevelWidget::SetShape(BevelShape shape)
{
    if (shape_ == shape)
        return;
    shape_ = shape;
    update();
}

void BevelWidget::SetStyle(BevelStyle style)
{
    if (style_ == style)
        return;
    style_ = style;
    update();
}

void BevelWidget::paintEvent(QPaintEvent*)
{
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    const bool raised = style_ == BevelStyle::Raised;
    // The first colour goes on the top and left edges.
    const QColor c1 = raised ? highlight : shadow;
    const QColor c2 = raised ? shadow : highlight;
    const int w = width();
    const int h = height();

    QPainter p(this);
    switch (shape_) {
    case BevelShape::Box: bevelRect(p, c1, c2, 0, 0, w - 1, h - 1); break;
    case BevelShape::Frame:
        // Two offset rectangles of one colour each: the outer shade first,
        // then the other one over it, one pixel up and left.
        bevelRect(p, c2, c2, 1, 1, w - 1, h - 1);
        bevelRect(p, c1, c1, 0, 0, w - 2, h - 2);
        break;
    case BevelShape::TopLine:
        horizontal(p, c1, 0, w - 1, 0);
        horizontal(p, c2, 0, w - 1, 1);
        break;
    case BevelShape::BottomLine:
        horizontal(p, c1, 0, w - 1, h - 2);
        horizontal(p, c2, 0, w - 1, h - 1);
        break;
    case BevelShape::LeftLine:
        vertical(p, c1, 0, 0, h - 1);
        vertical(p, c2, 1, 0, h - 1);
        break;
    case BevelShape::RightLine:
        vertical(p, c1, w - 2, 0, h - 1);
        vertical(p, c2, w - 1, 0, h - 1);
        break;
    case BevelShape::Spacer: break;
    }
}
