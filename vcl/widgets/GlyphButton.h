#pragma once

#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QString>

// A push button that shows a small bitmap to the left of its caption, like the
// classic Windows bitmap button.
//
// The glyph bitmap holds NumGlyphs() images of equal width side by side: the
// first is drawn while the button is enabled, the second (when present) while
// it is disabled. The colour of the bitmap's bottom-left pixel is transparent.
//
// The caption may carry an access key written with '&' ("&Cancelar"): the
// letter after it is drawn underlined and "&&" stands for one '&'. The button
// paints the caption itself and never registers a Qt shortcut for it; whoever
// owns the button decides what the access key does (see AccessKey()).
// QPushButton::text() stays empty on purpose.
//
// Layout: glyph, 4 pixels, caption; the two are centred together in the button.
class GlyphButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int Spacing = 4;

    explicit GlyphButton(QWidget* parent = nullptr);

    void SetGlyph(const QImage& bitmap, int numGlyphs = 1);
    QImage Glyph() const { return bitmap_; }
    int NumGlyphs() const { return numGlyphs_; }

    void SetCaption(const QString& caption);
    QString Caption() const { return caption_; }

    // The caption as shown, without the '&' markers.
    QString DisplayCaption() const;
    // The letter after a single '&' in the caption, or a null QChar.
    QChar AccessKey() const;

    // Where the glyph and the caption go while the button is not pressed,
    // in the button's own coordinates. GlyphRect() is empty without a glyph.
    QRect GlyphRect() const;
    QRect CaptionRect() const;

    // The image drawn for the current state, transparency applied.
    QPixmap CurrentGlyph() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QSize glyphSize() const;
    QSize captionSize() const;
    int contentLeft() const;
    void rebuildPixmaps();

    QImage bitmap_;
    int numGlyphs_ = 1;
    QPixmap enabledGlyph_;
    QPixmap disabledGlyph_;
    QString caption_;
};
