#include "widgets/GlyphButton.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

namespace {

// One image of the strip, with the transparent colour's pixels cleared.
QPixmap glyphAt(const QImage &strip, int index, int glyphWidth, QRgb transparent)
{
    QImage image = strip.copy(index * glyphWidth, 0, glyphWidth, strip.height())
                       .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qRgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x])) == transparent)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return QPixmap::fromImage(image);
}

// A disabled look for strips that bring none: the opaque pixels in the shadow
// colour, with the highlight colour one pixel down and right.
QPixmap embossed(const QPixmap &enabled, const QColor &shadow, const QColor &highlight)
{
    const QImage source = enabled.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage out(source.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            if (qAlpha(source.pixel(x, y)) != 0 && x + 1 < out.width() && y + 1 < out.height())
                out.setPixel(x + 1, y + 1, highlight.rgba());
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            if (qAlpha(source.pixel(x, y)) != 0)
                out.setPixel(x, y, shadow.rgba());
    return QPixmap::fromImage(out);
}

} // namespace

GlyphButton::GlyphButton(QWidget *parent)
    : QPushButton(parent)
{
}

void GlyphButton::setGlyph(const QImage &bitmap, int numGlyphs)
{
    m_bitmap = bitmap;
    m_numGlyphs = qMax(1, numGlyphs);
    rebuildPixmaps();
    updateGeometry();
    update();
}

void GlyphButton::rebuildPixmaps()
{
    m_enabledGlyph = QPixmap();
    m_disabledGlyph = QPixmap();
    if (m_bitmap.isNull())
        return;
    const int w = m_bitmap.width() / m_numGlyphs;
    if (w <= 0)
        return;
    const QRgb c = m_bitmap.pixel(0, m_bitmap.height() - 1);
    const QRgb transparent = qRgb(qRed(c), qGreen(c), qBlue(c));
    m_enabledGlyph = glyphAt(m_bitmap, 0, w, transparent);
    if (m_numGlyphs >= 2)
        m_disabledGlyph = glyphAt(m_bitmap, 1, w, transparent);
    else
        m_disabledGlyph = embossed(m_enabledGlyph, palette().color(QPalette::Dark),
                                   palette().color(QPalette::Light));
}

void GlyphButton::setCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    updateGeometry();
    update();
}

QString GlyphButton::displayCaption() const
{
    QString shown;
    shown.reserve(m_caption.size());
    for (int i = 0; i < m_caption.size(); ++i) {
        if (m_caption.at(i) == QLatin1Char('&')) {
            ++i;
            if (i >= m_caption.size())
                break;
        }
        shown += m_caption.at(i);
    }
    return shown;
}

QChar GlyphButton::accessKey() const
{
    for (int i = 0; i + 1 < m_caption.size(); ++i) {
        if (m_caption.at(i) != QLatin1Char('&'))
            continue;
        if (m_caption.at(i + 1) != QLatin1Char('&'))
            return m_caption.at(i + 1);
        ++i;   // "&&" is a plain '&'
    }
    return QChar();
}

QSize GlyphButton::glyphSize() const
{
    if (m_enabledGlyph.isNull())
        return QSize(0, 0);
    return m_enabledGlyph.size();
}

QSize GlyphButton::captionSize() const
{
    if (m_caption.isEmpty())
        return QSize(0, 0);
    // The advance, not the ink: the classic layout spaces by character widths.
    return QSize(fontMetrics().horizontalAdvance(displayCaption()), fontMetrics().height());
}

int GlyphButton::contentLeft() const
{
    const int gw = glyphSize().width();
    const int tw = captionSize().width();
    const int total = gw + tw + (gw > 0 && tw > 0 ? Spacing : 0);
    return (width() - total + 1) / 2;
}

QRect GlyphButton::glyphRect() const
{
    const QSize g = glyphSize();
    if (g.isEmpty())
        return QRect();
    return QRect(QPoint(contentLeft(), (height() - g.height() + 1) / 2), g);
}

QRect GlyphButton::captionRect() const
{
    const QSize t = captionSize();
    const int gw = glyphSize().width();
    const int left = contentLeft() + (gw > 0 ? gw + Spacing : 0);
    return QRect(QPoint(left, (height() - t.height() + 1) / 2), t);
}

QPixmap GlyphButton::currentGlyph() const
{
    return isEnabled() ? m_enabledGlyph : m_disabledGlyph;
}

QSize GlyphButton::sizeHint() const
{
    const QSize g = glyphSize();
    const QSize t = captionSize();
    const QSize content(g.width() + t.width() + (g.width() > 0 && t.width() > 0 ? Spacing : 0),
                        qMax(g.height(), t.height()));
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    opt.icon = QIcon();
    return style()->sizeFromContents(QStyle::CT_PushButton, &opt, content, this);
}

QSize GlyphButton::minimumSizeHint() const
{
    return sizeHint();
}

void GlyphButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    opt.icon = QIcon();
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);

    QPoint shift;
    if (isDown() || isChecked())
        shift = QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &opt, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &opt, this));

    const QPixmap glyph = currentGlyph();
    if (!glyph.isNull())
        p.drawPixmap(glyphRect().topLeft() + shift, glyph);

    if (!m_caption.isEmpty()) {
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine
                          | Qt::TextDontClip;
        const QRect r = captionRect().translated(shift);
        if (isEnabled()) {
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(r, flags, m_caption);
        } else {
            // Engraved text, as disabled captions look on the classic buttons.
            p.setPen(palette().color(QPalette::Light));
            p.drawText(r.translated(1, 1), flags, m_caption);
            p.setPen(palette().color(QPalette::Dark));
            p.drawText(r, flags, m_caption);
        }
    }

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &opt, this);
        focus.backgroundColor = palette().color(QPalette::Button);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void GlyphButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange && m_numGlyphs < 2)
        rebuildPixmaps();
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QPushButton::changeEvent(event);
}
