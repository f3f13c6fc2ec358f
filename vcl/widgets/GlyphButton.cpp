/*
 * Lays out and paints a glyph and a caption itself, leaving to the style the bevel, the pressed
 * shift and the focus frame. SetGlyph cuts the strip into finished pixmaps, and painting only
 * picks one by the enabled state. The size hint, the two rectangles and the painting share the
 * measurements of glyphSize and captionSize, so they agree.
 */
#include "widgets/GlyphButton.h"

#include "widgets/AccessKeyText.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

namespace {

// One image of the strip, with the transparent colour's pixels cleared.
QPixmap glyphAt(const QImage& strip, int index, int glyphWidth, QRgb transparent)
{
    // Format_ARGB32 gives 32-bit pixels with an alpha channel, which both the QRgb cast and the
    // clearing below need.
    QImage image = strip.copy(index * glyphWidth, 0, glyphWidth, strip.height()).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The pixel's own alpha is left out: qRgb sets it to 255, as it did for the colour
            // compared with.
            if (qRgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x])) == transparent)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return QPixmap::fromImage(image);
}

// A disabled look for strips that bring none: the opaque pixels in the shadow
// colour, with the highlight colour one pixel down and right.
QPixmap embossed(const QPixmap& enabled, const QColor& shadow, const QColor& highlight)
{
    const QImage source = enabled.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage out(source.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    // The highlight goes first so that the shadow pass covers it wherever the two overlap.
    // Highlight pixels that would fall past the right or bottom edge are dropped.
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

}  // namespace

GlyphButton::GlyphButton(QWidget* parent) : QPushButton(parent) {}

void GlyphButton::SetGlyph(const QImage& bitmap, int numGlyphs)
{
    bitmap_ = bitmap;
    // The strip's width is divided by this number, so it must be at least 1.
    numGlyphs_ = qMax(1, numGlyphs);
    rebuildPixmaps();
    updateGeometry();
    update();
}

void GlyphButton::rebuildPixmaps()
{
    enabledGlyph_ = QPixmap();
    disabledGlyph_ = QPixmap();
    if (bitmap_.isNull())
        return;
    // The division rounds down: a strip 33 wide with two images gives 16 each and leaves the last
    // column unused. More images than columns gives 0, and the button then has no glyph.
    const int w = bitmap_.width() / numGlyphs_;
    if (w <= 0)
        return;
    // One pixel, the bottom-left of the whole strip, sets the transparent colour for the second
    // image too.
    const QRgb c = bitmap_.pixel(0, bitmap_.height() - 1);
    const QRgb transparent = qRgb(qRed(c), qGreen(c), qBlue(c));
    enabledGlyph_ = glyphAt(bitmap_, 0, w, transparent);
    if (numGlyphs_ >= 2)
        disabledGlyph_ = glyphAt(bitmap_, 1, w, transparent);
    else
        disabledGlyph_ = embossed(enabledGlyph_, palette().color(QPalette::Dark), palette().color(QPalette::Light));
}

void GlyphButton::SetCaption(const QString& caption)
{
    if (caption_ == caption)
        return;
    caption_ = caption;
    updateGeometry();
    update();
}

QString GlyphButton::DisplayCaption() const
{
    return WithoutAccessMarks(caption_);
}

QChar GlyphButton::AccessKey() const
{
    return AccessKeyOf(caption_);
}

QSize GlyphButton::glyphSize() const
{
    if (enabledGlyph_.isNull())
        return QSize(0, 0);
    return enabledGlyph_.size();
}

QSize GlyphButton::captionSize() const
{
    if (caption_.isEmpty())
        return QSize(0, 0);
    // The advance, not the ink: the classic layout spaces by character widths.
    return QSize(fontMetrics().horizontalAdvance(DisplayCaption()), fontMetrics().height());
}

// The added 1 puts an odd spare pixel on the left. A glyph of 16 and a caption of 45 make 65 with
// the spacing; in a width of 100 that leaves 35, so the content starts at 18 and 17 remain on the
// right. The spacing counts only when both parts are present.
int GlyphButton::contentLeft() const
{
    const int gw = glyphSize().width();
    const int tw = captionSize().width();
    const int total = gw + tw + (gw > 0 && tw > 0 ? Spacing : 0);
    return (width() - total + 1) / 2;
}

QRect GlyphButton::GlyphRect() const
{
    const QSize g = glyphSize();
    if (g.isEmpty())
        return QRect();
    return QRect(QPoint(contentLeft(), (height() - g.height() + 1) / 2), g);
}

QRect GlyphButton::CaptionRect() const
{
    const QSize t = captionSize();
    const int gw = glyphSize().width();
    const int left = contentLeft() + (gw > 0 ? gw + Spacing : 0);
    return QRect(QPoint(left, (height() - t.height() + 1) / 2), t);
}

QPixmap GlyphButton::CurrentGlyph() const
{
    return isEnabled() ? enabledGlyph_ : disabledGlyph_;
}

QSize GlyphButton::sizeHint() const
{
    const QSize g = glyphSize();
    const QSize t = captionSize();
    const QSize content(g.width() + t.width() + (g.width() > 0 && t.width() > 0 ? Spacing : 0),
                        qMax(g.height(), t.height()));
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // With the base button's text and icon cleared, the style works from the content size measured
    // here.
    opt.text.clear();
    opt.icon = QIcon();
    return style()->sizeFromContents(QStyle::CT_PushButton, &opt, content, this);
}

QSize GlyphButton::minimumSizeHint() const
{
    return sizeHint();
}

void GlyphButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    opt.icon = QIcon();
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);

    QPoint shift;
    // The shift is applied only while painting, to glyph and caption alike; GlyphRect and
    // CaptionRect keep giving the unpressed places.
    if (isDown() || isChecked())
        shift = QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &opt, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &opt, this));

    const QPixmap glyph = CurrentGlyph();
    if (!glyph.isNull())
        p.drawPixmap(GlyphRect().topLeft() + shift, glyph);

    if (!caption_.isEmpty()) {
        // The caption is drawn with its marks, which TextShowMnemonic turns into the underline,
        // while its rectangle was measured without them. TextDontClip lets a caption run past that
        // rectangle.
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine | Qt::TextDontClip;
        const QRect r = CaptionRect().translated(shift);
        if (isEnabled()) {
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(r, flags, caption_);
        } else {
            // Engraved text, as disabled captions look on the classic buttons.
            p.setPen(palette().color(QPalette::Light));
            // The light copy must come first, so that the dark text lies over it.
            p.drawText(r.translated(1, 1), flags, caption_);
            p.setPen(palette().color(QPalette::Dark));
            p.drawText(r, flags, caption_);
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

void GlyphButton::changeEvent(QEvent* event)
{
    // Only the embossed image is made from palette colours; a strip with its own disabled image
    // needs no rebuild.
    if (event->type() == QEvent::PaletteChange && numGlyphs_ < 2)
        rebuildPixmaps();
    // The caption's measured width and height depend on the font, so the layout has to ask for the
    // size hint again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QPushButton::changeEvent(event);
}
