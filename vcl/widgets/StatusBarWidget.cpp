#include "widgets/StatusBarWidget.h"

#include <QPainter>
#include <qdrawutil.h>

namespace {
// Space above the panels and between two of them, as the classic status bar leaves.
constexpr int TopGap = 2;
constexpr int PanelGap = 2;
constexpr int TextMargin = 2;
} // namespace

StatusBarWidget::StatusBarWidget(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void StatusBarWidget::addPanel(const Panel &panel)
{
    m_panels.append(panel);
    update();
}

void StatusBarWidget::clearPanels()
{
    m_panels.clear();
    update();
}

void StatusBarWidget::setPanelText(int index, const QString &text)
{
    m_panels[index].text = text;
    update();
}

void StatusBarWidget::setPanelAlignment(int index, Qt::Alignment alignment)
{
    m_panels[index].alignment = alignment;
    update();
}

void StatusBarWidget::setPanelWidth(int index, int width)
{
    m_panels[index].width = width;
    update();
}

QRect StatusBarWidget::panelRect(int index) const
{
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += m_panels.at(i).width + PanelGap;
    const bool last = index == m_panels.size() - 1;
    const int right = last ? width() - 1 : left + m_panels.at(index).width - 1;
    return QRect(QPoint(left, TopGap), QPoint(qMax(left, right), height() - 1));
}

QSize StatusBarWidget::sizeHint() const
{
    return QSize(200, fontMetrics().height() + TopGap + 2 * TextMargin);
}

void StatusBarWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    for (int i = 0; i < m_panels.size(); ++i) {
        const QRect r = panelRect(i);
        if (r.left() >= width())
            break;
        qDrawShadePanel(&p, r, palette(), true, 1);
        const Panel &panel = m_panels.at(i);
        if (!panel.text.isEmpty()) {
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(r.adjusted(TextMargin, 1, -TextMargin, -1),
                       int((panel.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter) | Qt::TextSingleLine,
                       panel.text);
        }
    }
}
