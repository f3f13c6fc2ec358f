/*
 * Connects a bitmap button of the form description to a GlyphButton widget. Properties read from
 * the description are stored here, and caption and glyph are passed on to the widget. A click on
 * the widget comes back through Click, and its errors go to the application object.
 */
#include "Buttons.h"

#include "Application.h"

#include "widgets/GlyphButton.h"

#include <QtEndian>

TBitBtn::TBitBtn(TComponent* owner) : TWinControl(owner), button_(new GlyphButton)
{
    button_->setAutoDefault(false);
    SetWidget(button_);
    QObject::connect(button_, &QPushButton::clicked, button_, [this] {
        // Exceptions must not travel through Qt's signal code, so they end here.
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
    // Drawn with its access key underlined; the form handles the key itself.
    button_->SetCaption(caption);
}

QChar TBitBtn::AccessKey() const
{
    return button_->AccessKey().toUpper();
}

void TBitBtn::SetGlyphData(const QByteArray& data)
{
    if (data.size() < 4)
        throw EReadError(QStringLiteral("Invalid glyph data"));
    // The bytes 76 01 00 00 give 374, and the BMP is the 374 bytes after them.
    const quint32 size = qFromLittleEndian<quint32>(data.constData());
    const QByteArray bmp = data.mid(4, int(size));
    QImage image;
    if (!image.loadFromData(bmp, "BMP"))
        throw EReadError(QStringLiteral("Bitmap image is not valid"));
    // Reached only after a successful decode, so bad data leaves the old glyph in place.
    glyph_ = image;
    applyGlyph();
}

void TBitBtn::SetNumGlyphs(int count)
{
    // 0 becomes 1 and 9 becomes 4.
    numGlyphs_ = qBound(1, count, 4);
    applyGlyph();
}

void TBitBtn::applyGlyph()
{
    // Called by both setters, so image and count may arrive in either order.
    button_->SetGlyph(glyph_, numGlyphs_);
}

void TBitBtn::Click()
{
    TWinControl::Click();
}

void TBitBtn::ReadProperty(const QString& name, const DfmValue& value, TReader& reader)
{
    if (SameText(name, "Caption"))
        SetCaption(value.toString());
    else if (SameText(name, "Glyph.Data"))
        SetGlyphData(value.binary());
    else if (SameText(name, "NumGlyphs"))
        SetNumGlyphs(int(value.toInteger()));
    else if (SameText(name, "Cancel"))
        SetCancel(value.toBool());
    else if (SameText(name, "Default"))
        SetDefault(value.toBool());
    else if (SameText(name, "ModalResult"))
        SetModalResult(int(value.toInteger()));
    else
        TWinControl::ReadProperty(name, value, reader);
}
