#include "Buttons.h"

#include "Forms.h"

#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QtEndian>

namespace {

bool is(const QString& name, const char* wanted)
{
    return name.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
}

// The left image of a glyph strip, with its bottom-left pixel's colour made transparent.
QPixmap enabledImage(const QImage& strip, int numGlyphs)
{
    if (strip.isNull())
        return QPixmap();
    const int width = strip.width() / qMax(1, numGlyphs);
    QImage image = strip.copy(0, 0, width, strip.height()).convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == transparent)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return QPixmap::fromImage(image);
}

}  // namespace

TBitBtn::TBitBtn(TComponent* owner) : TWinControl(owner), button_(new QPushButton)
{
    button_->setAutoDefault(false);
    SetWidget(button_);
    QObject::connect(button_, &QPushButton::clicked, button_, [this] {
        try {
            Click();
        } catch (...) {
            Application->HandleException(this);
        }
    });
}

void TBitBtn::SetCaption(const QString& caption)
{
    caption_ = caption;
    button_->setText(caption);
    // The form handles access keys itself; Qt's mnemonic shortcut would also move the focus.
    button_->setShortcut(QKeySequence());
}

QChar TBitBtn::AccessKey() const
{
    for (int i = 0; i + 1 < caption_.size(); ++i) {
        if (caption_[i] == QLatin1Char('&')) {
            if (caption_[i + 1] == QLatin1Char('&')) {
                ++i;
                continue;
            }
            return caption_[i + 1].toUpper();
        }
    }
    return QChar();
}

void TBitBtn::SetGlyphData(const QByteArray& data)
{
    if (data.size() < 4)
        throw EReadError(QStringLiteral("Invalid glyph data"));
    const quint32 size = qFromLittleEndian<quint32>(data.constData());
    const QByteArray bmp = data.mid(4, int(size));
    QImage image;
    if (!image.loadFromData(bmp, "BMP"))
        throw EReadError(QStringLiteral("Bitmap image is not valid"));
    glyph_ = image;
    applyGlyph();
}

void TBitBtn::SetNumGlyphs(int count)
{
    numGlyphs_ = qBound(1, count, 4);
    applyGlyph();
}

void TBitBtn::applyGlyph()
{
    const QPixmap pixmap = enabledImage(glyph_, numGlyphs_);
    button_->setIcon(QIcon(pixmap));
    button_->setIconSize(pixmap.size());
}

void TBitBtn::Click()
{
    TWinControl::Click();
}

void TBitBtn::ReadProperty(const QString& name, const DfmValue& value, TReader& reader)
{
    if (is(name, "Caption"))
        SetCaption(value.toString());
    else if (is(name, "Glyph.Data"))
        SetGlyphData(value.binary());
    else if (is(name, "NumGlyphs"))
        SetNumGlyphs(int(value.toInteger()));
    else if (is(name, "Cancel"))
        SetCancel(value.toBool());
    else if (is(name, "Default"))
        SetDefault(value.toBool());
    else if (is(name, "ModalResult"))
        SetModalResult(int(value.toInteger()));
    else if (is(name, "Kind") || is(name, "Layout") || is(name, "Spacing") || is(name, "Margin") ||
             is(name, "Style"))
        value.kindName();
    else
        TWinControl::ReadProperty(name, value, reader);
}
