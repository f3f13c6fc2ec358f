/*
 * Keeps a list of panels and draws it anew at each paint. The mutators change the list and call
 * update(), which only queues a repaint, so several changes in a row can share one. Positions are
 * not stored: PanelRect() works them out from the declared widths and the current widget size.
 */
#include "widgets/StatusBarWidget.h"

#include <qdrawutil.h>
#include <QPainter>

namespace {
// Space above the panels and between two of them, as the classic status bar leaves.
constexpr int TopGap = 2;
constexpr int PanelGap = 2;
constexpr int TextMargin = 2;
}  // namespace

StatusBarWidget::StatusBarWidget(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void StatusBarWidget::AddPanel(const Panel& panel)
{
    panels_.append(panel);
    update();
}

void StatusBarWidget::ClearPanels()
{
    panels_.clear();
    update();
}

// The index must name an existing panel, from 0 to PanelCount() - 1.
void StatusBarWidget::SetPanelText(int index, const QString& text)
{
    panels_[index].text = text;
    update();
}

void StatusBarWidget::SetPanelAlignment(int index, Qt::Alignment alignment)
{
    panels_[index].alignment = alignment;
    update();
}

void StatusBarWidget::SetPanelWidth(int index, int width)
{
    panels_[index].width = width;
    update();
}

QRect StatusBarWidget::PanelRect(int index) const
{
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += panels_.at(i).width + PanelGap;
    const bool last = index == panels_.size() - 1;
    // With widths 50 and 80 in a 200 pixel wide widget, panel 0 spans 0 to 49 and panel 1 spans 52
    // to 199.
    const int right = last ? width() - 1 : left + panels_.at(index).width - 1;
    // qMax keeps a last panel that starts beyond the right edge from getting an inverted
    // rectangle.
    return QRect(QPoint(left, TopGap), QPoint(qMax(left, right), height() - 1));
}

QSize StatusBarWidget::sizeHint() const
{
    return QSize(200, fontMetrics().height() + TopGap + 2 * TextMargin);
}

void StatusBarWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int i = 0; i < panels_.size(); ++i) {
        const QRect r = PanelRect(i);
        // Panels run left to right, so the later ones are out of view too.
        if (r.left() >= width())
            break;
        qDrawShadePanel(&p, r, palette(), true, 1);
        const Panel& panel = panels_.at(i);
        if (!panel.text.isEmpty()) {
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(r.adjusted(TextMargin, 1, -TextMargin, -1),
                       int((panel.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter) | Qt::TextSingleLine,
                       panel.text);
        }
    }
}
